#pragma once
// The street address of the shown point in the window's message line: asked of
// the address service with the tracker's phone number and password, or, when
// the installation chose one, of a geocoder that is sent the position alone.
// The lookup is a transfer of its own beside the tiles: a slow service delays
// nothing but its own answer, and gives up after the build's address deadline.
#include <cstdint>
#include <string>

#include "map/MapJobs.h"

class MapBuild;

// What the lookup brought, for the build's thread to show.
struct AddressAnswer {
  bool show = false;         // message goes to the message line (unless the build was stopped meanwhile)
  std::string message;       // cp1251, one line
  int64_t trafficBytes = 0;  // bodies that arrived, for the traffic counter
};
using PendingAddress = MapJobs::Job<AddressAnswer>;

// On the build's thread: reads the address inputs and, when a lookup is due,
// empties the message line and starts the request on jobs. (latitude,
// longitude) is the shown point, signed degrees. Nothing is due while
// "Показывать адрес" is unticked; in the original form also while no service
// address is configured, the phone is not entered or the password is empty.
// The handle is empty when nothing was started.
PendingAddress StartAddressLookup(const MapBuild& build, MapJobs& jobs, double latitude, double longitude);

// On the build's thread: waits for the answer, counts what arrived and shows
// it unless "Стоп" was pressed or a newer build began meanwhile. True when a
// text was shown. Does nothing for an empty handle.
bool ShowAddressAnswer(const MapBuild& build, PendingAddress& pending);

// Both, one after the other, for a caller that wants the answer before it goes on.
void ShowAddress(const MapBuild& build, double latitude, double longitude);

// The reply as one message line: the line breaks of a reply of several lines
// become blanks, those at its end are dropped. cp1251 in and out.
std::string AddressMessage(const std::string& body);
