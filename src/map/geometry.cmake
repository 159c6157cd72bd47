target_sources(plover_map PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TileGeometry.h ${CMAKE_CURRENT_LIST_DIR}/TileGeometry.cpp)
