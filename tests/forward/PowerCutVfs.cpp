/*
 * Registers an SQLite file layer that passes its work on to the default one and also remembers
 * what each file held at its last successful sync. Writes and truncations change only the real
 * file; Sync then takes a fresh image of the whole file, and Delete drops it.
 * CopyWhatSurvivesAPowerCut writes a folder's images out as files, which gives the disk as a power
 * cut would leave it. A database has to be opened under the name PowerCutVfsName returns, or no
 * images of it exist. The images are shared by all connections and guarded by one mutex.
 */
#include "PowerCutVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

std::mutex imagesMutex;
// Maps a file's full path to its last synced bytes. It does not lock by itself: callers hold
// imagesMutex for as long as they use the reference.
std::map<std::string, std::string>& Images() {
  static std::map<std::string, std::string> images;
  return images;
}

// Finds the default layer. This works only because the layer below is registered as a non-default
// one; otherwise each call would come back to itself.
sqlite3_vfs* Base() { return sqlite3_vfs_find(nullptr); }

struct CutFile {
  sqlite3_file base;  // must be first: SQLite sees this struct as an sqlite3_file
  sqlite3_file* real;
  // A pointer, because SQLite hands over raw memory in which no constructor runs; Open creates the
  // string and Close deletes it.
  std::string* path;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CutFile*>(f)->real; }

int Close(sqlite3_file* f) {
  auto* file = reinterpret_cast<CutFile*>(f);
  // A real file without methods was never opened and has nothing to close.
  const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
  sqlite3_free(file->real);
  delete file->path;
  return rc;
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }

int Sync(sqlite3_file* f, int flags) {
  sqlite3_file* real = Real(f);
  const int rc = real->pMethods->xSync(real, flags);
  // A failed sync leaves the earlier image in place, since nothing new is known to be on the disk.
  if (rc != SQLITE_OK) return rc;
  sqlite3_int64 size = 0;
  // If the image cannot be taken, the sync is reported as failed, so the commit fails too instead
  // of the test going on with an old image.
  if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return SQLITE_IOERR_FSYNC;
  std::string content(static_cast<size_t>(size), '\0');
  if (size > 0 && real->pMethods->xRead(real, content.data(), static_cast<int>(size), 0) != SQLITE_OK) {
    return SQLITE_IOERR_FSYNC;
  }
  std::lock_guard lock(imagesMutex);
  Images()[*reinterpret_cast<CutFile*>(f)->path] = std::move(content);
  return SQLITE_OK;
}

int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2: no memory-mapped reads, which would bypass Read.
const sqlite3_io_methods kMethods = {2,        Close,     Read,   Write,  Truncate,    Sync,
                                     FileSize, Lock,      Unlock, CheckReservedLock,   FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                     ShmUnmap, nullptr,   nullptr};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<CutFile*>(f);
  // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
  // open has succeeded.
  file->base.pMethods = nullptr;
  // The size of the default layer's file object is known only at run time, so it cannot be a plain
  // member of CutFile.
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(Base()->szOsFile));
  if (!file->real) return SQLITE_NOMEM;
  std::memset(file->real, 0, static_cast<size_t>(Base()->szOsFile));
  const int rc = Base()->xOpen(Base(), name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // Close will not run for this file, so the memory is freed here.
    sqlite3_free(file->real);
    return rc;
  }
  // SQLite passes a null name for temporary files.
  file->path = new std::string(name ? name : "");
  file->base.pMethods = &kMethods;
  (void)vfs;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  {
    std::lock_guard lock(imagesMutex);
    // A deleted file must not come back after the cut. The image goes at once, whether or not
    // syncDir asks for the folder to be synced.
    Images().erase(name);
  }
  return Base()->xDelete(Base(), name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Base()->xAccess(Base(), name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return Base()->xFullPathname(Base(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Base()->xDlOpen(Base(), name); }
void DlError(sqlite3_vfs*, int n, char* out) { Base()->xDlError(Base(), n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return Base()->xDlSym(Base(), handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { Base()->xDlClose(Base(), handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return Base()->xRandomness(Base(), n, out); }
int Sleep(sqlite3_vfs*, int us) { return Base()->xSleep(Base(), us); }
int CurrentTime(sqlite3_vfs*, double* out) { return Base()->xCurrentTime(Base(), out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return Base()->xGetLastError(Base(), n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return Base()->xCurrentTimeInt64(Base(), out); }

}  // namespace

const char* PowerCutVfsName() {
  static const char* name = [] {
    // SQLite keeps the pointer it is given, so the structure has to live as long as the program.
    static sqlite3_vfs vfs{};
    // Version 2 is the one that brings xCurrentTimeInt64; the system call fields of version 3 stay
    // unset.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens, and Open treats them as a CutFile.
    vfs.szOsFile = sizeof(CutFile);
    vfs.mxPathname = Base()->mxPathname;
    vfs.zName = "plover-power-cut";
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps the default layer as it was: only databases that ask for this one by name use
    // it.
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

void CopyWhatSurvivesAPowerCut(const std::string& folder, const std::string& target) {
  std::map<std::string, std::string> images;
  {
    std::lock_guard lock(imagesMutex);
    for (auto it = Images().begin(); it != Images().end();) {
      if (it->first.rfind(folder, 0) == 0) {
        // Images are moved out of the map, so a second call for the same folder finds only what
        // was synced in between. The files are written later, without the lock.
        images.insert(*it);
        it = Images().erase(it);
      } else {
        ++it;
      }
    }
  }
  std::filesystem::create_directories(target);
  for (const auto& [path, content] : images) {
    const std::string name = std::filesystem::path(path).filename().string();
    // The -shm file is only an index to the log, which SQLite builds anew on opening:
    // outbox.db-shm is skipped, outbox.db-wal is copied.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
    std::ofstream(std::filesystem::path(target) / name, std::ios::binary) << content;
  }
}
