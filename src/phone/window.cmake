# Connecting to the phone, polling its SMS memory, the SMS log and sending to
# the tracker. The log and the connect sequence need no widget.
target_sources(plover_phone PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SmsLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhoneLink.cpp
)
# The main window's phone handlers and the polling pass.
target_sources(plover_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Form1Phone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PollingPass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerSend.cpp
)
