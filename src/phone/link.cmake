# Serial link to the phone and the AT command set on top of it.
target_sources(plover_phone PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ComPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SMSUnit.cpp
)
