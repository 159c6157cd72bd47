#pragma once
// The track log: every recognised report as a track point, in a GPX file per
// day, folder/track-YYYY-MM-DD.gpx (the local day of the point's time).
#include <cstdint>
#include <functional>
#include <string>

#include "history/GpxTrack.h"

class TrackLog {
 public:
  explicit TrackLog(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // The day file that holds points of this time.
  std::string PathFor(int64_t utc) const;

  // Adds the point at the end of its day's file, creating the folder and the
  // file as needed. The file is replaced whole, so it is a complete GPX
  // document at every moment, also when the program dies half-way. Returns 0
  // or an errno: that of the failing step, EINVAL for a point without a time,
  // EBADMSG for a file that does not end in a track segment.
  int Append(const TrackPoint& point) const;

  // Every point of every day file, oldest day first and in file order.
  void ForEachPoint(const std::function<void(const TrackPoint&)>& visit) const;

 private:
  std::string folder_;
};

// The points of one GPX file written by Plover, read a line at a time; lines
// that hold no point are passed over. 0 or the errno of the failing step.
int ReadGpxPoints(const std::string& path, const std::function<void(const TrackPoint&)>& visit);
