# A misbehaving tile server or proxy under real map builds of the real window.
add_executable(map_fault_tests
  ${CMAKE_CURRENT_LIST_DIR}/MapViewHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileFaultSuiteTest.cpp
)
target_include_directories(map_fault_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(map_fault_tests PRIVATE plover_window_fixture plover_recording_server plover_tile_pictures plover_jpeg_fixture
  plover_ui plover_test_support plover_gui_test_main)
gtest_discover_tests(map_fault_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
