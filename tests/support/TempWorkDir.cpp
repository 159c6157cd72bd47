/*
 * Makes a uniquely named folder, moves the whole process into it, and undoes both on destruction.
 * The working directory belongs to the process, so nested objects must end in reverse order.
 */
#include "support/TempWorkDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() {
  previous_ = fs::current_path().string();
  std::string templ = (fs::temp_directory_path() / "plover-test-XXXXXX").string();
  // mkdtemp replaces the X's inside templ itself, so afterwards it holds the real name.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
  fs::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  // Gives back owner rights a test may have removed, which could block the deletion. The error
  // code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void TempWorkDir::write(const std::string& relative, const std::string& bytes) const {
  fs::path p = fs::path(path_) / relative;
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkDir::read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempWorkDir::exists(const std::string& relative) const { return fs::exists(fs::path(path_) / relative); }
