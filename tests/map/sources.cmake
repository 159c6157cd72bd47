# Tests of tile sources (list lines, URL templates and their cache, MBTiles
# files, the original forms) and of the Nominatim address service.
add_executable(map_source_tests
  ${CMAKE_CURRENT_LIST_DIR}/LegacyTileSourceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MbtilesTileSourceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MbtilesToolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NominatimGeocoderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceCheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceFailureWordsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateTileSourceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileFreshnessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TilePictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileSourceEditTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileSourceLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileTemplateTest.cpp
)
target_compile_definitions(map_source_tests PRIVATE PLOVER_EXPECTED_VERSION="${PROJECT_VERSION}"
  PLOVER_MAKE_MBTILES_PATH="$<TARGET_FILE:plover-make-mbtiles>" PLOVER_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(map_source_tests plover-make-mbtiles)
# The picture fixtures are written with Qt's image plugins, which want an application object.
target_link_libraries(map_source_tests PRIVATE plover_map plover_shell plover_mbtiles_writer plover_recording_server
  plover_test_support plover_gui_test_main SQLite::SQLite3)
gtest_discover_tests(map_source_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
