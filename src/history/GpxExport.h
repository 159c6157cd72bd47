#pragma once
// The history list as a GPX track.
#include <QLocale>
#include <vector>

#include "history/GpxTrack.h"

class HistoryLines;
class TrackLog;

// The positions of the lines in list order; a line without one is left out.
// A point takes its time, speed and fix from the logged point at the same
// position (to the microdegree) whose report arrived within a few seconds of
// the line's time of day, read in locale: the track log's own record of that
// report. A point the log does not know has no time.
std::vector<TrackPoint> HistoryTrackPoints(const HistoryLines& lines, const QLocale& locale, const TrackLog& log);
