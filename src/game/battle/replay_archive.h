#pragma once
// ReplayArchive: the replays of played fights in the data directory's
// "replays" folder, one file per fight named from the date it was saved
// ("replay-20261225-194000-001.json"), so their names sort by age. Saving
// keeps the newest kKept and removes older ones. Listing reads every file's
// description (fighters, stage, date, result); a file that cannot be read
// is listed with the reason instead, and never stops the others.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fight/sim/replay.h"

namespace velkan {

class ReplayArchive {
 public:
  static constexpr std::size_t kKept = 50;
  static constexpr const char* kFolder = "replays";

  struct Entry {
    std::filesystem::path file;
    std::optional<fight::Replay> replay;  // none when unreadable
    std::string error;                    // why it is unreadable
  };

  explicit ReplayArchive(std::filesystem::path dataDir) : folder_(std::move(dataDir) / kFolder) {}

  const std::filesystem::path& folder() const { return folder_; }

  // Saves `replay` under a new name made from `date` ("yyyy-MM-dd HH:mm:ss")
  // and trims the folder to kKept files. The file written, or none (error
  // set).
  std::optional<std::filesystem::path> save(const fight::Replay& replay, const std::string& date, std::string& error);
  // Every replay file, newest first.
  std::vector<std::filesystem::path> files() const;
  // Every replay file read, newest first.
  std::vector<Entry> list() const;

 private:
  void trim() const;

  std::filesystem::path folder_;
};

}  // namespace velkan
