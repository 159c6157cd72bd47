#pragma once
// The OsmAnd protocol as tracking servers take it: one HTTP request a
// position, its values in the query,
//   http://host:5055/?id=+79161234567&lat=55.753428&lon=37.612686&timestamp=1781608509
//       &speed=6.75&valid=true&note=012.5%20km%2Fh&reportId=...
// (shown wrapped, the plus sign and the text percent-encoded): the tracker's
// identifier, signed decimal degrees, Unix seconds in UTC, the speed in knots
// (only when the report gives one), whether the position is a current fix;
// parameters the protocol does not name become attributes of the position on
// the server: the report's extra text (UTF-8) and its stable id.
#include <string>

#include "forward/ForwardReport.h"

// The query without the question mark.
std::string OsmAndQuery(const ForwardReport& report);

// The request address: base (an http or https address, which may end in a
// path and hold a query of its own) with the report's query.
std::string OsmAndUrl(const std::string& base, const ForwardReport& report);
