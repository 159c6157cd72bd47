# The main window, its own controls and the program entry.
target_sources(plover_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Form1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Form1Layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpinEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsIO.cpp
  # The notation switch acts on the main window's fields and radio buttons.
  ${CMAKE_SOURCE_DIR}/src/coords/Form1Coords.cpp
)

add_executable(plover ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(plover PRIVATE plover_gui)
