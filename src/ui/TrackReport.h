#pragma once
// What follows a recognised tracker report once its history line and its
// message are shown: the track log, the age of the last report and the
// desktop notification.
#include <string>

class TForm1;

// lat and lon in signed decimal degrees; extra is the report's extra text
// (code page 1251); valid is false when the tracker had no fix; smsTimeStamp
// is the SMS header's time stamp as the modem gives it, "yy/MM/dd,hh:mm:ss±zz"
// or cut short, or empty.
//
// Appends the point to the day's track log on the calling thread, then, on
// the window thread: a failed append in the message line (the report counts
// all the same), the age of the last report, and a notification of the new
// position. Callable from any thread, the GUI thread included; false when the
// window is gone.
bool ShowTrackReport(TForm1& form, double lat, double lon, const std::string& extra, bool valid,
                     const std::string& smsTimeStamp);

// The message line's text for a track log that could not be written.
std::string TrackLogFailureText(int error, const std::string& path);
