// FaultyVfs: a SQLite VFS that wraps the default one and, on command, makes
// a write or a sync of one kind of file (the main database, its write-ahead
// log) fail with a chosen result code. While it lives it is the default VFS,
// so every connection opened meanwhile goes through it; with no fault armed
// it only passes calls on.
#pragma once

#include <sqlite3.h>

namespace velkan::proof {

enum class FileKind { MainDb, Wal, Other };
enum class FileCall { Write, Sync };

struct FaultPlan {
  FileKind kind = FileKind::Wal;
  FileCall call = FileCall::Write;
  int skip = 0;  // matching calls let through before the first failure
  int resultCode = SQLITE_IOERR_WRITE;
  bool sticky = false;  // every later matching call fails as well
};

class FaultyVfs {
 public:
  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  void arm(const FaultPlan& plan);
  void disarm();
  // Calls failed since the last arm().
  int failures() const;
  // Writes and syncs seen, by file kind, since construction.
  int writes(FileKind kind) const;
  int syncs(FileKind kind) const;

 private:
  sqlite3_vfs vfs_{};
};

}  // namespace velkan::proof
