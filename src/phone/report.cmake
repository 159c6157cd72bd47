# Text helpers for SMS texts and the reading of tracker position reports.
target_sources(plover_phone PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SmsText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerReport.cpp
)
# Report numbers are read with the coordinate number reader.
target_link_libraries(plover_phone PUBLIC plover_coords)
