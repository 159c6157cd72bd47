# End-to-end tests of the map view: the real window offscreen, a recording
# server on 127.0.0.1 as tile, proxy and address service.
add_executable(map_view_tests
  ${CMAKE_CURRENT_LIST_DIR}/MapViewHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarkerViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileFetchViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapBuildViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddressViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowMapSinkViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccessibilityViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BigMapWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BigMapScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BigMapWiringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapFailureViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapNoticeViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CoordRefusalViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceSetupViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupWindowTest.cpp
)
target_include_directories(map_view_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(map_view_tests PRIVATE plover_window_fixture plover_recording_server plover_tile_pictures
  plover_tile_art plover_ui plover_test_support plover_gui_test_main plover_mbtiles_writer SQLite::SQLite3)
# The large window's screenshots land beside the test.
target_compile_definitions(map_view_tests PRIVATE PLOVER_SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
gtest_discover_tests(map_view_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 180)
# The screenshot once more on a screen of two device pixels to a pixel.
gtest_discover_tests(map_view_tests DISCOVERY_MODE PRE_TEST TEST_FILTER "BigMapScreenshot.*" TEST_SUFFIX ".ratio2"
  TEST_LIST map_view_tests_ratio2_TESTS
  PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" LABELS threaded TIMEOUT 120)
