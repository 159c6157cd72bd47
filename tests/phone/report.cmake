add_executable(phone_report_tests
  ${CMAKE_CURRENT_LIST_DIR}/SmsTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerReportTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerMessageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsCodingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsPduTest.cpp
)
target_link_libraries(phone_report_tests PRIVATE plover_phone GTest::gtest_main)
gtest_discover_tests(phone_report_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
