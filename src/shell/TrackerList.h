#pragma once
// The trackers the user follows, and the file that keeps them.
//
// The first tracker is the one of the settings' number field (Edit6): its
// number stays in options.dat, as when it was the only one. The list file,
// trackers.txt in the working directory, keeps its name, colour and command
// file, and every further tracker whole:
//
//   # Plover: список трекеров ...
//   main<TAB>Машина<TAB><TAB>#0066ff<TAB>
//   t9161234568<TAB>Собака<TAB>+7 916 123-45-68<TAB>#e6194b<TAB>dog.txt
//
// one tracker a line: id, name, number, colour, command file (empty: the
// shared toTracker.txt), separated by tabs. The file is UTF-8, unlike the
// program's older files: nothing older reads it, a name may hold any letter,
// the command file is a file name and Linux file names are UTF-8, and a user
// who edits it by hand gets what the desktop's editors write. A file saved
// in code page 1251 by hand is still read, and said so.
//
// A damaged file loses nothing: lines that cannot be read are kept as they
// are and written back after the others, and a file that cannot be read at
// all is never written over. The first tracker works whatever the file holds.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kTrackerListFile[] = "trackers.txt";

struct Tracker {
  // Letters, digits, "_" and "-" only: the folder of its track log is named
  // after it (kMainTrackerId for the first).
  std::string id;
  QString name;
  // Code page 1251, as the number field holds it.
  std::string number;
  uint32_t rgb = 0;  // 0xRRGGBB
  // Its own list of commands, relative to the working directory or absolute;
  // empty: toTracker.txt.
  QString commandFile;

  bool operator==(const Tracker&) const = default;
};

// What the list file gave.
struct TrackerFileRead {
  // The first tracker: the file's line for it, or its defaults when the file
  // has none; its number is always options.dat's.
  Tracker main;
  // The further trackers, in file order.
  std::vector<Tracker> others;
  // Lines that could not be read, as they were (UTF-8), to be written back.
  std::vector<std::string> keptLines;
  // A sentence for the user (code page 1251); empty when the file was read whole.
  std::string problem;
  // The file is there but could not be read: it must not be written over.
  bool unreadable = false;
};

// The first tracker before the user names it.
Tracker DefaultMainTracker();

// A file larger than this is no list of ours; it is left alone.
inline constexpr size_t kMaxTrackerListBytes = 1 << 20;
inline constexpr int kMaxTrackerNameLength = 40;
// The settings' number field takes 12 characters; the others take more, as
// numbers are often written with blanks and brackets.
inline constexpr int kMaxFirstNumberLength = 12;
inline constexpr int kMaxNumberLength = 24;

// The bytes of a list file; path names the file in the problem sentences,
// firstNumber is options.dat's. A line is read unless it is damaged or
// shares an id, a name or a number with the first tracker or a line read
// before it: then it is kept. So a list saved and read again is the same list.
TrackerFileRead ParseTrackerList(const std::string& bytes, const std::string& path, const std::string& firstNumber);
// A missing file is the first tracker alone and no problem.
TrackerFileRead ReadTrackerListFile(const std::string& path, const std::string& firstNumber);
// One tracker's line, line end included.
std::string EncodeTrackerLine(const Tracker& tracker);
// The first tracker's line first (without its number), then the others, then kept.
std::string EncodeTrackerList(const Tracker& main, const std::vector<Tracker>& others,
                              const std::vector<std::string>& keptLines);

// --- Checks; each gives "" or the sentence that refuses (code page 1251). ----
std::string CheckTrackerName(const QString& name);
// first: the number of the first tracker, which may be left not entered.
std::string CheckTrackerNumber(const std::string& number, bool first);

// "#0066ff"; and back, false for any other text.
std::string ColourText(uint32_t rgb);
bool ParseColourText(const std::string& text, uint32_t& rgb);

// The first tracker's colour is that of the track before there were several.
inline constexpr uint32_t kMainTrackerColour = 0x0066ff;
// Colours that tell trackers apart on both map layers; a new tracker takes the
// first that no tracker has.
const std::vector<uint32_t>& TrackerPalette();

// The file of commands offered for this tracker.
std::string CommandListPath(const Tracker& tracker);
