#pragma once
// Small files read and kept whole (preferences, scheduled notifications,
// the device identifier, documents...).
//
// readWholeFile gives a file's bytes as they are, or none when it cannot be
// read (missing, a folder, a read error); with `ec`, also the system's
// reason, for a message that says why.
//
// writeFileAtomically replaces one so that a crash or power cut at any
// moment leaves either the old content or the new one, never a mix or an
// empty file: the text goes to a temporary file beside the target, is
// flushed to the disk, renamed over the target, and the rename itself is
// flushed by syncing the directory.
//
// setFileAside moves a file that cannot be read out of the way, so the next
// write starts fresh and the player's old data is still there to look at.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace base {

std::optional<std::string> readWholeFile(const std::filesystem::path& file);
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::error_code& ec);

// Empty on success; otherwise what failed. On failure the target keeps its
// old content and no temporary file is left behind.
std::error_code writeFileAtomically(const std::filesystem::path& file, std::string_view text);

// Renames `file` to `<file>.corrupt`, or `.corrupt.1`, `.corrupt.2`... when
// an earlier one is already kept there. The new name, or none when the
// rename failed.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file);

}  // namespace base
