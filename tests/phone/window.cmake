# Connecting, polling and sending, driven through the real window offscreen
# against the simulated modem on its pty. Every AT exchange costs its 1.5 s
# read time-out, so each case is its own CTest test and ctest -j runs them
# side by side.
add_executable(phone_window_tests
  ${CMAKE_CURRENT_LIST_DIR}/PhoneConnectE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForwardE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LongReportE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhoneTroubleE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PollingPassE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerSendE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackersE2ETest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhoneSetupE2ETest.cpp
)
target_link_libraries(phone_window_tests PRIVATE plover_window_fixture plover_modem_sim plover_recording_server
  plover_map plover_gui_test_main)
gtest_discover_tests(phone_window_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)

# The pieces of the phone link that need no phone: the log, the checks before
# a send, the tracker and sender tests.
add_executable(phone_logic_tests
  ${CMAKE_CURRENT_LIST_DIR}/PhoneLinkTest.cpp
)
target_link_libraries(phone_logic_tests PRIVATE plover_ui plover_test_support plover_gui_test_main)
gtest_discover_tests(phone_logic_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
