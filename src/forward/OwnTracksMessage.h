#pragma once
// A report as OwnTracks' location message, which OwnTracks' recorder and
// frontend, Home Assistant's OwnTracks integration and tracking servers'
// OwnTracks decoders take as it is:
//   topic   owntracks/<user>/<device>
//   payload {"_type":"location","_id":"...","lat":55.753428,"lon":37.612686,
//            "note":"012.5 km/h","tid":"67","tst":1781608509,"vel":13}
// vel is whole km/h and comes only when the report gives a speed; note is the
// report's extra text; _id its stable id, by which a reader can drop the
// copies that a resend after a lost acknowledgement brings.
#include <string>

#include "forward/ForwardReport.h"

// A topic level from a name: letters, digits, '-', '_' and '.' stay, a
// leading '+' of a phone number goes, anything else becomes '_' (an MQTT
// topic may hold no wildcard and no level separator of its own); empty
// stays empty.
std::string TopicLevel(const std::string& name);

// "owntracks/<user>/<device>", the device being the tracker's identifier.
std::string OwnTracksTopic(const std::string& user, const std::string& tracker);

// The two characters OwnTracks shows on a marker when tid is not set: the
// last two of the device's topic level.
std::string DefaultTrackerLabel(const std::string& tracker);

// The JSON payload, UTF-8. tid is the label to show; empty: DefaultTrackerLabel.
std::string OwnTracksPayload(const ForwardReport& report, const std::string& tid);
