# A misbehaving modem under real polling passes of the real window. Every
# exchange costs the port's 1.5 s read time, so each fault is its own CTest
# test and ctest -j runs them side by side.
add_executable(phone_fault_tests ${CMAKE_CURRENT_LIST_DIR}/ModemFaultSuiteTest.cpp)
target_link_libraries(phone_fault_tests PRIVATE plover_window_fixture plover_modem_sim plover_recording_server
  plover_map plover_gui_test_main)
gtest_discover_tests(phone_fault_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
