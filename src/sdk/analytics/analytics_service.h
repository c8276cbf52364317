// AnalyticsService: the stand-in for an analytics backend. It accepts custom
// events (a name and an ordered list of text or integer parameters) from any
// thread and appends each as one JSON line to a file, by default
// analytics.jsonl in the data directory, so a run's reports can be read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using AnalyticsValue = std::variant<std::string, std::int32_t>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsParams params;
  bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Appends to `file` (created when missing; earlier lines are kept).
  explicit AnalyticsService(std::filesystem::path file);

  // Records one event. Safe from any thread; lines never interleave. A write
  // that fails is logged once as a warning and the event is dropped.
  void logEvent(std::string_view name, const AnalyticsParams& params = {});

  const std::filesystem::path& file() const { return path_; }
  // Number of events written by this instance.
  std::uint64_t sent() const;

  // Reads a file back, in order. Lines that are not events are skipped with
  // a warning naming the line number.
  static std::vector<AnalyticsEvent> readFile(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::ofstream out_;
  std::uint64_t sent_ = 0;
  bool warned_ = false;
};

}  // namespace sdk
