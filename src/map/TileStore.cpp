/*
 * Downloads a tile and writes its body to the cache, reporting through hooks that may each be
 * empty. The body passes a stop check and then the accept hook before it is written; the first
 * stage that fails ends the download and leaves the cache file unwritten.
 */
#include "map/TileStore.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/AtomicFile.h"
#include "common/Cp1251.h"
#include "map/TileHttpFailure.h"

bool StoreTile(const std::string& path, const std::string& body) { return WriteFileAtomically(path, body) == 0; }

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
  // stat follows links, so a link to a regular file counts as a tile, while a folder of that name
  // does not.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TileDownloadOutcome DownloadTileOutcome(HttpClient& client, const TileDownload& request,
                                        const std::atomic<bool>& stopRequested, const TileDownloadHooks& hooks) {
  TileDownloadOutcome outcome;
  client.SetUserAgent(kTileUserAgent);
  // The stop flag is read at the moment of failure, so a transfer that fails after a stop request
  // is not reported to the hook, though the outcome still records it.
  auto fail = [&](const CellFailure& failure) {
    if (hooks.failed && !stopRequested.load()) hooks.failed(failure);
    return false;
  };
  HttpResult result = client.Get(request.url, request.proxyHost, request.proxyPort, hooks.progress);
  if (!result.ok) {
    outcome.failure = HttpFailureOf(result);
    outcome.reason = result.reason;
    fail(CellFailureOf(result, !request.proxyHost.empty()));
    return outcome;
  }
  // Counted before the stop check, because a body dropped there has used the traffic all the same.
  if (hooks.addTraffic) hooks.addTraffic(static_cast<int64_t>(result.body.size()));
  if (stopRequested.load()) {
    outcome.failure = TileFailure::kStopped;
    outcome.reason = Ru("остановлено");
    return outcome;
  }
  if (hooks.accept && !hooks.accept(result.body)) {
    outcome.failure = TileFailure::kNotAPicture;
    outcome.reason = Ru("снимок не читается");
    fail({CellFailureKind::kNotAPicture, result.status, {}});
    return outcome;
  }
  // Set before the write: when that fails, accepted stays true, failure stays kNone, and stored
  // and reason tell what happened.
  outcome.accepted = true;
  if (hooks.bodyAccepted) hooks.bodyAccepted();
  const int error = WriteFileAtomically(request.cachePath, result.body);
  outcome.stored = error == 0;
  if (!outcome.stored) {
    outcome.reason = CacheWriteFailureText(error);
    fail(CacheWriteFailure(error));
  }
  return outcome;
}

bool DownloadTileToCache(HttpClient& client, const TileDownload& request, const std::atomic<bool>& stopRequested,
                         const TileDownloadHooks& hooks) {
  return DownloadTileOutcome(client, request, stopRequested, hooks).stored;
}
