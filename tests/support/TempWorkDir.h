#pragma once
// A fresh temporary folder that becomes the working directory for the
// lifetime of the object; the previous working directory is restored after.
#include <string>

class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes bytes to a file relative to the folder, creating parent folders.
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};
