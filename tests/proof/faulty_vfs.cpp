/*
 * Puts a layer between SQLite and its default VFS that can make chosen write or sync calls fail.
 * While a FaultyVfs exists it is the default, so xOpen sets up a wrapper around the real file and
 * the file methods forward to that. Writes and syncs first pass through injected(), which counts
 * them and checks them against the armed plan. SQLite calls plain functions, so the plan, the
 * counters and the real VFS sit in one file-wide state, which allows a single instance at a time.
 */
#include "faulty_vfs.h"

#include <cstddef>
#include <stdexcept>

namespace velkan::proof {
namespace {

struct State {
  // Non-null also marks that an instance exists.
  sqlite3_vfs* real = nullptr;
  bool armed = false;
  FaultPlan plan;
  // Calls matching the plan since arm(), including those let through.
  int seen = 0;
  int failures = 0;
  // Indexed by FileKind, so its values must stay within 0 to 2. arm() leaves these counts running.
  int writes[3] = {0, 0, 0};
  int syncs[3] = {0, 0, 0};
};
State state;

// Our part of an open file; the wrapped VFS's own file follows it.
struct FaultyFile {
  // Must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to
  // FaultyFile.
  sqlite3_file base;
  FileKind kind;
};
// Rounds the size up to a multiple of 16 to keep the real file aligned behind ours: 16 stays 16,
// while 17 would become 32.
constexpr std::size_t kRealOffset = (sizeof(FaultyFile) + 15) / 16 * 16;

sqlite3_file* real(sqlite3_file* file) {
  return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}

// The result code of a call, or SQLITE_OK to let it through.
int injected(sqlite3_file* file, FileCall call) {
  // The count is taken before any decision, so it includes calls made while disarmed and calls
  // that are then failed.
  const FileKind kind = reinterpret_cast<FaultyFile*>(file)->kind;
  (call == FileCall::Write ? state.writes : state.syncs)[static_cast<int>(kind)]++;
  if (!state.armed || kind != state.plan.kind || call != state.plan.call) return SQLITE_OK;
  // With skip = 2 the first two matching calls see 0 and 1 and pass; the third sees 2 and goes on
  // to fail.
  if (state.seen++ < state.plan.skip) return SQLITE_OK;
  // A plan that is not sticky fails once and then lets everything through; a sticky one keeps
  // failing until disarm() or a new plan.
  if (state.failures > 0 && !state.plan.sticky) return SQLITE_OK;
  ++state.failures;
  return state.plan.resultCode;
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // An injected failure returns before the real write, so none of the data reaches the file.
  if (int rc = injected(f, FileCall::Write); rc != SQLITE_OK) return rc;
  return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) {
  if (int rc = injected(f, FileCall::Sync); rc != SQLITE_OK) return rc;
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
// SQLite that the shared-memory methods, which WAL uses, and the fetch pair are present.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<FaultyFile*>(file);
  // The kind is fixed at open from SQLite's flags; rollback journals and temporary files, for
  // instance, count as Other.
  ours->kind = (flags & SQLITE_OPEN_MAIN_DB) ? FileKind::MainDb
               : (flags & SQLITE_OPEN_WAL)   ? FileKind::Wal
                                             : FileKind::Other;
  const int rc = state.real->xOpen(state.real, name, real(file), flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so ours is set exactly
  // when the real file's is.
  ours->base.pMethods = real(file)->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}
// Like the other VFS-level calls, this passes the real VFS in place of ours, since its functions
// expect their own structure.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return state.real->xDelete(state.real, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return state.real->xAccess(state.real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return state.real->xFullPathname(state.real, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return state.real->xDlOpen(state.real, name); }
void xDlError(sqlite3_vfs*, int size, char* out) { state.real->xDlError(state.real, size, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return state.real->xDlSym(state.real, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) { state.real->xDlClose(state.real, handle); }
int xRandomness(sqlite3_vfs*, int size, char* out) { return state.real->xRandomness(state.real, size, out); }
int xSleep(sqlite3_vfs*, int micros) { return state.real->xSleep(state.real, micros); }
int xCurrentTime(sqlite3_vfs*, double* out) { return state.real->xCurrentTime(state.real, out); }
int xGetLastError(sqlite3_vfs*, int size, char* out) { return state.real->xGetLastError(state.real, size, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return state.real->xCurrentTimeInt64(state.real, out); }

}  // namespace

FaultyVfs::FaultyVfs() {
  if (state.real != nullptr) throw std::logic_error("FaultyVfs: only one at a time");
  state = State{};
  // Has to come before the registration below; afterwards the default would be this VFS, and it
  // would forward to itself.
  state.real = sqlite3_vfs_find(nullptr);
  if (state.real == nullptr) throw std::runtime_error("FaultyVfs: no default VFS");
  // Version 2 is what adds xCurrentTimeInt64; the system-call hooks of version 3 are not offered.
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes for each open file, so it must hold our part, the padding and
  // the real file: with an offset of 16 and a real size of 100, 116 bytes.
  vfs_.szOsFile = static_cast<int>(kRealOffset) + state.real->szOsFile;
  vfs_.mxPathname = state.real->mxPathname;
  vfs_.zName = "velkan_faulty";
  vfs_.xOpen = xOpen;
  vfs_.xDelete = xDelete;
  vfs_.xAccess = xAccess;
  vfs_.xFullPathname = xFullPathname;
  vfs_.xDlOpen = xDlOpen;
  vfs_.xDlError = xDlError;
  vfs_.xDlSym = xDlSym;
  vfs_.xDlClose = xDlClose;
  vfs_.xRandomness = xRandomness;
  vfs_.xSleep = xSleep;
  vfs_.xCurrentTime = xCurrentTime;
  vfs_.xGetLastError = xGetLastError;
  vfs_.xCurrentTimeInt64 = xCurrentTimeInt64;
  // The 1 makes this the default, so connections opened from now on without a VFS name go through
  // it.
  if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("FaultyVfs: cannot register");
}

FaultyVfs::~FaultyVfs() {
  // Connections opened through this VFS must be closed by now: they keep a pointer to vfs_, and
  // its functions need state.real, which the next line clears.
  sqlite3_vfs_unregister(&vfs_);
  state = State{};
}

void FaultyVfs::arm(const FaultPlan& plan) {
  state.plan = plan;
  state.armed = true;
  // Restarting both counts makes skip relative to this call and lets a plan that has already
  // failed once fail again.
  state.seen = 0;
  state.failures = 0;
}

// Leaves the plan and the failure count in place, so failures() can still be read afterwards.
void FaultyVfs::disarm() { state.armed = false; }
int FaultyVfs::failures() const { return state.failures; }
int FaultyVfs::writes(FileKind kind) const { return state.writes[static_cast<int>(kind)]; }
int FaultyVfs::syncs(FileKind kind) const { return state.syncs[static_cast<int>(kind)]; }

}  // namespace velkan::proof
