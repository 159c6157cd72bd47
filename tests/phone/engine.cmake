# The AT framing over a scripted byte stream, and the connect sequence, the
# passes and the sender against a scripted port, with no window, no device
# and no waiting: the engine library alone.
add_executable(phone_engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/AtLinkTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectPhoneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndicationPassTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LongMessageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PollingPassEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortOpenFailureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplyFramingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimLockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerCellTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerSenderTest.cpp
)
target_link_libraries(phone_engine_tests PRIVATE plover_phone plover_test_support GTest::gtest_main)
gtest_discover_tests(phone_engine_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)
