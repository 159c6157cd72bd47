#pragma once
// The street address of the shown point in the window's message line: asked of
// the address service with the tracker's phone number and password, or, when
// the installation chose one, of a geocoder that is sent the position alone.
#include <string>

class MapBuild;

// Runs on the build's worker thread and returns when the request has finished
// or failed. (latitude, longitude) is the shown point, signed degrees. Does
// nothing while "Показывать адрес" is unticked; in the original form also
// while no service address is configured, the phone is not entered or the
// password is empty.
void ShowAddress(const MapBuild& build, double latitude, double longitude);

// The reply as one message line: the line breaks of a reply of several lines
// become blanks, those at its end are dropped. cp1251 in and out.
std::string AddressMessage(const std::string& body);
