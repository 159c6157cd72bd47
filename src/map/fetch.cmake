# HTTP client, tile requests, tile decoders and the tile cache.
target_sources(plover_map PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileRequest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileStore.cpp
)
# QImage appears in the decoder's interface.
target_link_libraries(plover_map PUBLIC Qt6::Gui PRIVATE CURL::libcurl JPEG::JPEG PNG::PNG)
