# The map view's widgets and the main window's map handlers.
target_sources(plover_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MapCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Form1Map.cpp
)
