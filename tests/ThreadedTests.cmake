# Test targets whose tests run code on more than one thread. Their tests carry
# the label "threaded", so `ctest -L threaded` picks them out; the
# ThreadSanitizer build (scripts/test-tsan.sh) builds only these targets, via
# plover_threaded_tests, and runs only that label.
# An entry is a target, or target=REGEX to label only the tests whose names match.
set(PLOVER_THREADED_TESTS
  app_tests
  common_tests=^Mailbox|^AtomicFile
  history_track_tests=^GpxStream
  ui_window_tests=^SourceDialogs|^SerialDeviceBox|^TextLogWindow
  forward_mqtt_tests
  forward_osmand_tests
  history_window_tests
  map_engine_tests
  map_fault_tests
  map_fetch_tests
  map_source_tests=^NominatimTest|^LegacySource|^MbtilesTileSource|^SourceFailureWords
  map_view_tests
  phone_fault_tests
  phone_link_tests
  phone_window_tests
  ui_window_tests
)

add_custom_target(plover_threaded_tests)
foreach(_entry IN LISTS PLOVER_THREADED_TESTS)
  string(REPLACE "=" ";" _parts "${_entry}")
  list(GET _parts 0 _target)
  set(_filter "")
  if(_entry MATCHES "=")
    list(GET _parts 1 _filter)
  endif()
  if(NOT TARGET ${_target})
    continue()
  endif()
  add_dependencies(plover_threaded_tests ${_target})
  # The test names are known only once ctest has listed them (discovery runs
  # before the tests), so the label is set by a script that ctest includes
  # after the discovery of that target, reading the list it leaves behind.
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/threaded_labels_${_target}.cmake")
  file(WRITE "${_script}"
    "foreach(_name IN LISTS ${_target}_TESTS)\n"
    "  if(\"\${_name}\" MATCHES \"${_filter}\")\n"
    "    set_tests_properties(\"\${_name}\" PROPERTIES LABELS threaded)\n"
    "  endif()\n"
    "endforeach()\n")
  get_target_property(_dir ${_target} SOURCE_DIR)
  set_property(DIRECTORY "${_dir}" APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
endforeach()
