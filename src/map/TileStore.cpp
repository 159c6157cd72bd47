#include "map/TileStore.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/AtomicFile.h"
#include "common/Cp1251.h"

int StoreTile(const std::string& path, const std::string& body) { return WriteFileAtomically(path, body); }

std::string CacheWriteFailureText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return Ru("Диск переполнен: снимок не сохранён в кэше.");
    case ENOENT:
    case ENOTDIR:
      return Ru("Снимок не сохранён в кэше: нет папки кэша.");
    case EACCES:
    case EPERM:
    case EROFS:
      return Ru("Снимок не сохранён в кэше: доступ запрещён.");
    default:
      return Ru("Снимок не сохранён в кэше: ошибка ввода-вывода ") + std::to_string(error) + ".";
  }
}

bool CachedTileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
