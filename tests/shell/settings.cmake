# Settings and position files moved to and from the real window.
add_executable(shell_settings_window_tests ${CMAKE_CURRENT_LIST_DIR}/SettingsIOWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsCloseWindowTest.cpp)
target_link_libraries(shell_settings_window_tests PRIVATE plover_ui plover_test_support plover_gui_test_main)
target_compile_definitions(shell_settings_window_tests PRIVATE PLOVER_SHELL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
# No D-Bus session: the password store fails fast and the window must cope.
set_target_properties(shell_settings_window_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;--unset=DBUS_SESSION_BUS_ADDRESS;--unset=DISPLAY;XDG_RUNTIME_DIR=/nonexistent/plover-no-bus")
gtest_discover_tests(shell_settings_window_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(shell_settings_password_tests ${CMAKE_CURRENT_LIST_DIR}/SettingsPasswordWindowTest.cpp)
target_link_libraries(shell_settings_password_tests PRIVATE plover_ui plover_test_support plover_gui_test_main)
set_target_properties(shell_settings_password_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh")
gtest_discover_tests(shell_settings_password_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
