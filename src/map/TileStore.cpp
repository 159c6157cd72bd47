#include "map/TileStore.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/AtomicFile.h"
#include "common/Cp1251.h"
#include "common/Tr.h"

int StoreTile(const std::string& path, const std::string& body) { return WriteFileAtomically(path, body); }

std::string CacheWriteFailureText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return TrCp("TileStore", "Диск переполнен: снимок не сохранён в кэше.");
    case ENOENT:
    case ENOTDIR:
      return TrCp("TileStore", "Снимок не сохранён в кэше: нет папки кэша.");
    case EACCES:
    case EPERM:
    case EROFS:
      return TrCp("TileStore", "Снимок не сохранён в кэше: доступ запрещён.");
    default:
      return WithArgs(TrCp("TileStore", "Снимок не сохранён в кэше: ошибка ввода-вывода %1."), {std::to_string(error)});
  }
}

bool CachedTileExists(const std::string& path) {
  // stat follows links, so a link to a regular file counts as a tile, while a folder of that name
  // does not.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
