# Tests of the HTTP client, tile requests, decoders and the tile cache.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLOVER_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The recording server's HTTPS form makes its own certificate.
find_package(OpenSSL REQUIRED)

add_library(plover_recording_server STATIC ${CMAKE_CURRENT_LIST_DIR}/RecordingServer.cpp)
target_include_directories(plover_recording_server PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(plover_recording_server PUBLIC PkgConfig::PLOVER_HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

# Progressive JPEGs with any number of scans, written by libjpeg.
add_library(plover_jpeg_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/ProgressiveJpeg.cpp)
target_include_directories(plover_jpeg_fixture PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(plover_jpeg_fixture PUBLIC JPEG::JPEG)

add_executable(map_fetch_tests
  ${CMAKE_CURRENT_LIST_DIR}/HttpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingServerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileRequestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileDecoderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileCellFailureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileServerArtTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileServerToolTest.cpp
)
target_compile_definitions(map_fetch_tests PRIVATE PLOVER_TILE_SERVER_PATH="$<TARGET_FILE:plover-tile-server>")
add_dependencies(map_fetch_tests plover-tile-server)
# The JPEG fixtures are written with Qt's image plugins, which want an application object.
target_link_libraries(map_fetch_tests PRIVATE plover_map plover_recording_server plover_jpeg_fixture plover_tile_art
  plover_test_support plover_gui_test_main PNG::PNG ZLIB::ZLIB CURL::libcurl)
gtest_discover_tests(map_fetch_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
