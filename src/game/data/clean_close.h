// The record of a clean close of the player database: a small file beside it ("velkan-closed")
// that names the database file exactly as the game's last close left it (device, inode, size,
// modification and change times, to the nanosecond). While the record matches and there is no
// write-ahead log, the file is byte for byte what SQLite wrote and closed, and the start-up
// spares itself the walk over every page. A crash leaves no record (it is removed at each
// start-up before the file is opened for writing); any write to the file by anyone since the
// close, or another file copied into its place, changes its change time or inode, so the
// record no longer matches and the pages are walked again.
#pragma once

#include <filesystem>

namespace velkan {

// True when `database` is as the last clean close recorded it, with no write-ahead log.
bool closedCleanly(const std::filesystem::path& database);
// Removes the record: from now on the file counts as open until recordCleanClose.
void forgetCleanClose(const std::filesystem::path& database);
// Writes the record for the file as it is now; called once its last connection is closed.
// A record that cannot be written only costs the next start-up its page walk.
void recordCleanClose(const std::filesystem::path& database);

// The record's file for `database` ("<database>-closed").
std::filesystem::path cleanCloseRecord(const std::filesystem::path& database);

}  // namespace velkan
