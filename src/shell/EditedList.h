#pragma once
// A list file's lines being edited, with the line the settings have chosen.
// The settings keep their choice as a line number, so every edit says where
// the chosen line went: it follows its line through moves and the removal of
// lines before it, and is lost only with its own line.
#include <string>
#include <vector>

class EditedList {
 public:
  // chosen: the index of the chosen line, or -1 (also for an index beyond the lines).
  EditedList(std::vector<std::string> lines, int chosen);

  const std::vector<std::string>& Lines() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }
  int Chosen() const { return chosen_; }
  bool Changed() const { return lines_ != original_; }

  // New lines go at the end, so no line that is there changes its number.
  // Returns the new line's index.
  int Add(std::string line);
  // An index outside the lines changes nothing and returns false.
  bool Replace(int index, std::string line);
  bool Remove(int index);
  // Swaps the line with its neighbour; false at the top (bottom) or outside the lines.
  bool MoveUp(int index);
  bool MoveDown(int index);

 private:
  bool Swap(int a, int b);

  std::vector<std::string> original_;
  std::vector<std::string> lines_;
  int chosen_ = -1;
};
