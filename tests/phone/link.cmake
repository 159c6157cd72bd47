# Serial link, AT command set and the simulated modem, most of it over a real
# pseudo-terminal.
add_executable(phone_link_tests
  ${CMAKE_CURRENT_LIST_DIR}/SMSUnitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComPortTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsOverPortTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModemSimTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModemSimIndicationsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialDevicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LongSmsOverPortTest.cpp
)
target_link_libraries(phone_link_tests PRIVATE plover_phone plover_modem_sim plover_test_support GTest::gtest_main)
add_dependencies(phone_link_tests plover-modem-sim)
target_compile_definitions(phone_link_tests PRIVATE PLOVER_MODEM_SIM_EXE="$<TARGET_FILE:plover-modem-sim>")
gtest_discover_tests(phone_link_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
