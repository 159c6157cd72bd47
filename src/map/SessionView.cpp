#include "map/SessionView.h"

#include <charconv>

#include "coords/CoordText.h"

ViewInputs ViewInputsOf(const RememberedView& view) {
  ViewInputs in;
  // The window's own texts: six decimals and a sign, as a report leaves them.
  auto text = [](double degrees) {
    const std::string padded = DecimalDegreeText(degrees);
    return padded.substr(padded.find_first_not_of(' '));
  };
  in.latitude = text(view.latitude);
  in.longitude = text(view.longitude);
  in.zoom = std::to_string(view.level);
  return in;
}

std::optional<RememberedView> ViewOf(const ViewInputs& inputs, ViewLayer layer) {
  RememberedView view;
  view.layer = layer;
  if (!TryParseFloat(inputs.latitude, view.latitude) || !TryParseFloat(inputs.longitude, view.longitude))
    return std::nullopt;
  const char* first = inputs.zoom.data();
  const char* last = first + inputs.zoom.size();
  const auto [end, ec] = std::from_chars(first, last, view.level);
  if (ec != std::errc() || end != last || !IsUsableView(view)) return std::nullopt;
  return view;
}
