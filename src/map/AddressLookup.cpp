#include "map/AddressLookup.h"

#include "common/TrackerNumber.h"
#include "map/AddressService.h"
#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileRequest.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The geocoder's answer, or why there is none: the user chose the service and
// would otherwise see an empty line with no word why.
void ShowPlaceName(const MapBuild& build, AddressService& geocoder, const AddressInputs& in, double latitude,
                   double longitude) {
  MapSink& sink = build.Sink();
  if (!in.wanted) return;
  if (!sink.ShowMessage(std::string())) return;
  const AddressReply reply =
      geocoder.Lookup(AddressQuery{latitude, longitude, in.proxyHost, in.proxyPort}, build.TransferProgress());
  if (reply.trafficBytes > 0) sink.AddTraffic(reply.trafficBytes);
  if (build.Stopped()) return;
  sink.ShowMessage(reply.ok ? reply.message : reply.reason);
}

}  // namespace

std::string AddressMessage(const std::string& body) {
  size_t end = body.size();
  while (end > 0 && IsLineBreak(body[end - 1])) --end;
  std::string line;
  line.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    if (!IsLineBreak(body[i])) {
      line += body[i];
    } else if (i == 0 || !IsLineBreak(body[i - 1])) {
      line += ' ';
    }
  }
  return line;
}

void ShowAddress(const MapBuild& build, double latitude, double longitude) {
  MapSink& sink = build.Sink();
  AddressInputs in;
  if (!sink.ReadAddressInputs(in)) return;
  if (AddressService* geocoder = build.Geocoder()) {
    ShowPlaceName(build, *geocoder, in, latitude, longitude);
    return;
  }
  // Without a service chosen for this installation the phone number and the
  // password go nowhere.
  if (in.base.empty()) return;
  // Only the number the installation comes with holds the lookup back: an
  // empty phone box is sent empty, as it always was.
  if (in.phone == kDesignTrackerNumber || in.password.empty() || !in.wanted) return;

  const std::string url = AddressUrl(in.base, in.latitude, in.longitude, in.phone, in.password);
  if (!sink.ShowMessage(std::string())) return;
  const HttpResult reply = build.Http().Get(url, in.proxyHost, in.proxyPort, build.TransferProgress());
  if (!reply.ok) return;
  sink.AddTraffic(static_cast<int64_t>(reply.body.size()));
  if (build.Stopped()) return;
  sink.ShowMessage(AddressMessage(reply.body));
}
