#pragma once
// Times of track points: whole seconds since 1970 in UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The service-centre time stamp of an SMS header, "yy/MM/dd,hh:mm:ss±zz": the
// network's local time and its offset from UTC in quarter hours. A stamp
// without the offset (some modems cut it) is read as this computer's local
// time. Blanks and double quotes around it are ignored; nullopt for any other
// text, an impossible date or an offset beyond 14 hours.
std::optional<int64_t> SmsTimeStampUtc(const std::string& stamp);

// "2026-12-16T11:05:09Z", as GPX writes times.
std::string GpxTimeText(int64_t utc);
// A GPX time back, with "Z" or an offset; nullopt for anything else.
std::optional<int64_t> ParseGpxTime(std::string_view text);
