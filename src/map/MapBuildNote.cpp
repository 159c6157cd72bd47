#include "map/MapBuildNote.h"

#include "map/TileSource.h"

namespace {

bool SameFailure(const CellFailure& a, const CellFailure& b) {
  return a.kind == b.kind && a.status == b.status && a.reason == b.reason && a.source == b.source;
}

void AddSentence(std::string& text, std::string sentence) {
  if (sentence.empty()) return;
  if (sentence.back() != '.') sentence += '.';
  text += (text.empty() ? "" : " ") + sentence;
}

}  // namespace

void MapBuildNote::NoteSourceFault(const CellFailure& why) {
  if (!sourceFault) sourceFault = why;
}

void MapBuildNote::NoteUncached(const std::string& text) {
  if (uncached.empty()) uncached = text;
}

void MapBuildNote::NoteStale(int64_t cachedAt, const CellFailure& why) {
  if (staleCells++ == 0) staleWhy = why;
  if (cachedAt > 0 && (staleSince == 0 || cachedAt < staleSince)) staleSince = cachedAt;
}

std::string MapBuildNoteText(const MapBuildNote& note) {
  std::string text;
  if (note.failedCells > 0) AddSentence(text, MapFailureText(note.failedCells, note.cells, note.firstFailure));
  if (note.staleCells > 0) AddSentence(text, StaleTilesText(note.staleSince, note.staleWhy));
  // The count of placeholders names the fault already when it was the first.
  if (note.sourceFault && !(note.failedCells > 0 && SameFailure(*note.sourceFault, note.firstFailure))) {
    AddSentence(text, SourceReason(note.sourceFault->source, FailureWhy(*note.sourceFault)));
  }
  AddSentence(text, note.uncached);
  return text;
}
