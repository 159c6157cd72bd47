# Layout of an installation (cmake --install BUILD --prefix PREFIX):
#   bin/plover                 the program
#   bin/plover-launch          stages the per-user working directory and starts the program in it
#   share/plover/              the installation folder: help, lists, pictures, cache folders
#   share/applications/plover.desktop
#   share/icons/hicolor/<size>/apps/plover.png
# The launcher finds share/plover as ../share/plover from its own place, so the
# two destinations are fixed rather than taken from GNUInstallDirs.
set(PLOVER_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

if(TARGET plover)
  install(TARGETS plover RUNTIME DESTINATION bin)
endif()

install(PROGRAMS ${PLOVER_PACKAGING_DIR}/plover-launch DESTINATION bin)

# The .keep files only let git hold the empty cache and history folders; the
# folders themselves are installed.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/plover
        PATTERN ".keep" EXCLUDE
        PATTERN ".gitattributes" EXCLUDE)

foreach(_size 32 48 64 128 256)
  install(FILES ${PLOVER_PACKAGING_DIR}/icons/plover-${_size}.png
          DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME plover.png)
endforeach()

# The desktop entry names the launcher by its absolute path, which is known
# only at install time (--prefix), so it is written then.
string(CONFIGURE [[
  set(_launcher "${CMAKE_INSTALL_PREFIX}/bin/plover-launch")
  if(_launcher MATCHES "^[A-Za-z0-9_./+-]+$")
    set(PLOVER_LAUNCHER_EXEC "${_launcher}")
  else()
    # Desktop entry quoting: inside double quotes, " ` $ and \ take a backslash.
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _quoted "${_launcher}")
    set(PLOVER_LAUNCHER_EXEC "\"${_quoted}\"")
  endif()
  set(PLOVER_LAUNCHER "${_launcher}")
  set(_entry "@CMAKE_BINARY_DIR@/plover.desktop")
  configure_file("@PLOVER_PACKAGING_DIR@/plover.desktop.in" "${_entry}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${_entry}")
]] _plover_desktop_code @ONLY)
install(CODE "${_plover_desktop_code}")

if(PLOVER_TESTS)
  add_test(NAME install.layout
           COMMAND bash ${PLOVER_PACKAGING_DIR}/tests/install_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                   $<IF:$<TARGET_EXISTS:plover>,1,0>)
  set_tests_properties(install.layout PROPERTIES TIMEOUT 120)
endif()

if(PLOVER_TESTS AND TARGET plover-modem-sim AND TARGET plover-tile-server AND TARGET plover-make-options)
  add_test(NAME install.demo_script
           COMMAND bash ${PLOVER_PACKAGING_DIR}/tests/demo_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(install.demo_script PROPERTIES TIMEOUT 120)
endif()
