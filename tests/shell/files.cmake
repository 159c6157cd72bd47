# Settings, position and list files, and their errors: plain tests.
add_executable(shell_files_tests
  ${CMAKE_CURRENT_LIST_DIR}/SettingsRecordTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileErrorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaleTemporariesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditedListTest.cpp
)
target_link_libraries(shell_files_tests PRIVATE plover_shell plover_test_support GTest::gtest_main)
target_compile_definitions(shell_files_tests PRIVATE PLOVER_SHELL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
gtest_discover_tests(shell_files_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)

# The password store against a real Secret Service: each test process gets its
# own D-Bus session and unlocked keyring, also during discovery.
add_executable(shell_password_store_tests ${CMAKE_CURRENT_LIST_DIR}/PasswordStoreTest.cpp)
target_link_libraries(shell_password_store_tests PRIVATE plover_shell plover_gui_test_main)
set_target_properties(shell_password_store_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh")
gtest_discover_tests(shell_password_store_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)

# The password store without a D-Bus session at all: it must fail fast.
add_executable(shell_password_store_nobus_tests ${CMAKE_CURRENT_LIST_DIR}/PasswordStoreNoBusTest.cpp)
target_link_libraries(shell_password_store_nobus_tests PRIVATE plover_shell plover_gui_test_main)
set_target_properties(shell_password_store_nobus_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;--unset=DBUS_SESSION_BUS_ADDRESS;--unset=DISPLAY;--unset=WAYLAND_DISPLAY;XDG_RUNTIME_DIR=/nonexistent/plover-no-bus")
gtest_discover_tests(shell_password_store_nobus_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)

# The password store against a Secret Service that never answers: the test
# itself owns the service name in a private session and swallows every call.
find_package(Qt6 REQUIRED COMPONENTS DBus)
add_executable(shell_password_store_silent_tests ${CMAKE_CURRENT_LIST_DIR}/PasswordStoreSilentServiceTest.cpp)
target_link_libraries(shell_password_store_silent_tests PRIVATE plover_shell plover_gui_test_main Qt6::DBus)
set_target_properties(shell_password_store_silent_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;--unset=DISPLAY;--unset=WAYLAND_DISPLAY;dbus-run-session;--")
gtest_discover_tests(shell_password_store_silent_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)

# What file permissions forbid, run as a user they apply to.
add_test(NAME FileError.WriteProtectionIsRespected.AsUser
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/support/as-user.sh $<TARGET_FILE:shell_files_tests>
                 --gtest_filter=FileError.WriteProtectionIsRespected)
set_tests_properties(FileError.WriteProtectionIsRespected.AsUser PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
