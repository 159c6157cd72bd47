#pragma once
// The street address of the shown point, asked of the address service with the
// tracker's phone number and password and shown in the window's message line.
#include <string>

class MapBuild;

// Runs on the build's worker thread and returns when the request has finished
// or failed. Does nothing while no service address is configured, the phone is
// not entered, the password is empty or "Показывать адрес" is unticked.
void ShowAddress(const MapBuild& build);

// The reply as one message line: the line breaks of a reply of several lines
// become blanks, those at its end are dropped. cp1251 in and out.
std::string AddressMessage(const std::string& body);
