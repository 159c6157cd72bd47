#include "map/TileStore.h"

#include <sys/stat.h>

#include "common/AtomicFile.h"

bool StoreTile(const std::string& path, const std::string& body) { return WriteFileAtomically(path, body) == 0; }

bool CachedTileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DownloadTileToCache(HttpClient& client, const TileDownload& request, const std::atomic<bool>& stopRequested,
                         const TileDownloadHooks& hooks) {
  client.SetUserAgent(kTileUserAgent);
  auto fail = [&](const CellFailure& failure) {
    if (hooks.failed && !stopRequested.load()) hooks.failed(failure);
    return false;
  };
  HttpResult result = client.Get(request.url, request.proxyHost, request.proxyPort, hooks.progress);
  if (!result.ok) return fail(CellFailureOf(result, !request.proxyHost.empty()));
  if (hooks.addTraffic) hooks.addTraffic(static_cast<int64_t>(result.body.size()));
  if (stopRequested.load()) return false;
  if (hooks.accept && !hooks.accept(result.body)) return fail({CellFailureKind::kNotAPicture, result.status, {}});
  if (hooks.bodyAccepted) hooks.bodyAccepted();
  const int err = WriteFileAtomically(request.cachePath, result.body);
  return err == 0 || fail(CacheWriteFailure(err));
}
