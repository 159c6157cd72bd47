# The main window driven as a user drives it, offscreen.
add_executable(shell_window_tests
  ${CMAKE_CURRENT_LIST_DIR}/Form1WindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpinEditWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopOpenWindowTest.cpp
)
target_link_libraries(shell_window_tests PRIVATE plover_ui plover_test_support plover_gui_test_main)
gtest_discover_tests(shell_window_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
