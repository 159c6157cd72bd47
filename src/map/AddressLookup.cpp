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
PendingAddress StartPlaceName(const MapBuild& build, MapJobs& jobs, AddressService& geocoder, const AddressInputs& in,
                              double latitude, double longitude) {
  if (!in.wanted) return {};
  if (!build.Sink().ShowMessage(std::string())) return {};
  const AddressQuery query{latitude, longitude, in.proxyHost, in.proxyPort, build.AddressDeadline()};
  return jobs.Start<AddressAnswer>([&geocoder, query, progress = build.TransferProgress()] {
    const AddressReply reply = geocoder.Lookup(query, progress);
    return AddressAnswer{true, reply.ok ? reply.message : reply.reason, reply.trafficBytes};
  });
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

PendingAddress StartAddressLookup(const MapBuild& build, MapJobs& jobs, double latitude, double longitude) {
  MapSink& sink = build.Sink();
  AddressInputs in;
  if (!sink.ReadAddressInputs(in)) return {};
  if (AddressService* geocoder = build.Geocoder())
    return StartPlaceName(build, jobs, *geocoder, in, latitude, longitude);
  // Without a service chosen for this installation the phone number and the
  // password go nowhere.
  if (in.base.empty()) return {};
  // Only the number the installation comes with holds the lookup back: an
  // empty phone box is sent empty, as it always was.
  if (in.phone == kDesignTrackerNumber || in.password.empty() || !in.wanted) return {};

  if (!sink.ShowMessage(std::string())) return {};
  HttpClient& http = build.Http();
  // The agent the client has now, before this build's tiles switch it: the
  // first lookup of a run goes out under the form's agent, as it always did.
  HttpRequest request{AddressUrl(in.base, in.latitude, in.longitude, in.phone, in.password),
                      in.proxyHost,
                      in.proxyPort,
                      http.UserAgent(),
                      {},
                      build.AddressDeadline()};
  return jobs.Start<AddressAnswer>([&http, request = std::move(request), progress = build.TransferProgress()] {
    const HttpResult reply = http.Get(request, progress);
    // A failed lookup shows nothing and counts nothing.
    if (!reply.ok) return AddressAnswer{};
    return AddressAnswer{true, AddressMessage(reply.body), static_cast<int64_t>(reply.body.size())};
  });
}

bool ShowAddressAnswer(const MapBuild& build, PendingAddress& pending) {
  if (!pending.Started()) return false;
  const AddressAnswer answer = pending.Take();
  MapSink& sink = build.Sink();
  if (answer.trafficBytes > 0) sink.AddTraffic(answer.trafficBytes);
  if (!answer.show || build.Stopped()) return false;
  return sink.ShowMessage(answer.message);
}

void ShowAddress(const MapBuild& build, double latitude, double longitude) {
  MapJobs jobs(1);
  PendingAddress pending = StartAddressLookup(build, jobs, latitude, longitude);
  ShowAddressAnswer(build, pending);
}
