# Settings, position and list files, their errors, and the password store.
target_sources(plover_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordStore.cpp
)
target_link_libraries(plover_shell PUBLIC Qt6Keychain::Qt6Keychain)
