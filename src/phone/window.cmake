# The main window's phone handlers.
target_sources(plover_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Form1Phone.cpp)
