add_executable(tile_geometry_tests ${CMAKE_CURRENT_LIST_DIR}/TileGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewportTilesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TrackModelTest.cpp)
target_link_libraries(tile_geometry_tests PRIVATE plover_map GTest::gtest_main)
gtest_discover_tests(tile_geometry_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 60)
