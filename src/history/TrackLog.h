#pragma once
// The track log: every recognised report as a track point, in a GPX file per
// day, folder/track-YYYY-MM-DD.gpx (the local day of the point's time).
//
// A point is added by writing it, with the closing tags after it, over the
// closing tags where they stand: a few hundred bytes, whatever the size of
// the file. Each write stays inside one 4096-byte block of the file, which
// the kernel copies whole or not at all when the writer is killed, and every
// state between writes is a well-formed document; when the closing tags have
// to move on into the next block, a processing instruction of Plover's own
// (<?plover ...?>) after the root hides the new block's bytes until the old
// ones are overwritten:
//
//   ...</trkseg></trk></gpx><?plover    |<trkpt ...></trkpt></trkseg></trk></gpx><?plover?>
//                                 block end
//
// A file whose end looks otherwise (re-saved by another program, or left in
// the middle of such a move) is read with an XML reader and replaced whole
// once.
#include <cstdint>
#include <functional>
#include <string>

#include "history/GpxTrack.h"

class TrackLog {
 public:
  enum class Writing {
    kInPlace,    // as above
    kWholeFile,  // every point replaces the whole file: kept so a benchmark can set the two side by side
  };
  // Called before each write of an in-place append, with the write's number
  // in this append from 0; false abandons the append right there, as a kill
  // would (Append then returns EINTR). For tests of what a kill leaves.
  using StepHook = std::function<bool(int step)>;

  explicit TrackLog(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // The day file that holds points of this time.
  std::string PathFor(int64_t utc) const;

  void SetWriting(Writing writing) { writing_ = writing; }
  void SetStepHook(StepHook hook) { stepHook_ = std::move(hook); }

  // Adds the point at the end of the last track segment of its day's file,
  // creating the folder and the file as needed. Returns 0 or an errno: that
  // of the failing step; EINVAL for a point without a time; EBADMSG for a
  // file that is no well-formed UTF-8 GPX with a track segment; EISDIR or
  // ENXIO (without waiting) when the day file is a folder, a pipe, a socket or
  // a device; EAGAIN when another writer holds the file for seconds.
  int Append(const TrackPoint& point) const;

  // Every point of every day file, oldest day first and in file order.
  void ForEachPoint(const std::function<void(const TrackPoint&)>& visit) const;

 private:
  int AppendTo(const std::string& path, int fd, const std::string& line) const;
  int Rewrite(const std::string& path, int fd, off_t size, const std::string& line) const;

  std::string folder_;
  Writing writing_ = Writing::kInPlace;
  StepHook stepHook_;
};

// The points of one GPX file written by Plover, read a line at a time; lines
// that hold no point are passed over. 0 or the errno of the failing step
// (ENXIO, without waiting, for a file that is not a plain file).
int ReadGpxPoints(const std::string& path, const std::function<void(const TrackPoint&)>& visit);
