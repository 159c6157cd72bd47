# The map build without a window: its steps against a recording sink, with the
# recording server on 127.0.0.1 as tile and address service.
add_library(plover_tile_pictures STATIC ${CMAKE_CURRENT_LIST_DIR}/TilePictures.cpp)
target_include_directories(plover_tile_pictures PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(plover_tile_pictures PUBLIC Qt6::Gui)

add_executable(map_engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/EngineTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingMapSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapEngineFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapBuildEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileFetchEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddressEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceBuildEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeocoderEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionViewEngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapJobsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileLoaderTest.cpp
)
target_include_directories(map_engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(map_engine_tests PRIVATE plover_map plover_recording_server plover_tile_pictures
  plover_test_support GTest::gtest SQLite::SQLite3)
gtest_discover_tests(map_engine_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
