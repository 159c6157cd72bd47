add_executable(phone_report_tests
  ${CMAKE_CURRENT_LIST_DIR}/SmsTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerReportTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerMessageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsCodingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerRoutingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmsPduTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportTimeTest.cpp
)
target_link_libraries(phone_report_tests PRIVATE plover_phone plover_test_support GTest::gtest_main)
# An independent decoder for the PDU tables (python3-gammu).
target_compile_definitions(phone_report_tests PRIVATE PLOVER_GAMMU_DECODE_PY="${CMAKE_CURRENT_LIST_DIR}/gammu_decode.py")
gtest_discover_tests(phone_report_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
