# The map view's widgets, the view build and the main window's map handlers.
target_sources(plover_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MapCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileFetch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddressLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapPointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Form1Map.cpp
)
