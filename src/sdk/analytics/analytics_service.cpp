/*
 * Turns analytics events into single JSON lines appended to a file, and reads such a file back
 * into events. Writing formats the line first and takes the mutex only for the stream, the counter
 * and the warning flag. Reading shares none of that state: readFile passes each non-empty line to
 * readEvent, which returns a whole event or says what is wrong with the line.
 */
#include "sdk/analytics/analytics_service.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

#include "engine/log.h"

namespace sdk {

using nlohmann::ordered_json;

AnalyticsService::AnalyticsService(std::filesystem::path file) : path_(std::move(file)) {
  // Errors are not reported here; a file that could not be opened shows up as the warning of the
  // first logEvent.
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
}

void AnalyticsService::logEvent(std::string_view name, const AnalyticsParams& params) {
  ordered_json values = ordered_json::object();
  // A key given twice keeps its first place in the object but takes the last value.
  for (const auto& [key, value] : params) {
    if (const auto* text = std::get_if<std::string>(&value))
      values[key] = *text;
    else
      values[key] = std::get<std::int32_t>(value);
  }
  ordered_json line{{"event", std::string(name)}, {"params", std::move(values)}};
  // Line breaks inside texts are escaped, so an event stays on one line. The replace handler turns
  // invalid UTF-8 into U+FFFD where the default would throw.
  std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  if (out_.is_open()) {
    out_ << text;
    out_.flush();
  }
  // Nothing clears the stream's error state, so after one failed write later events are dropped
  // too, without a second warning.
  if (!out_.is_open() || !out_) {
    if (!warned_) engine::Log::warning("AnalyticsService: cannot write " + path_.string() + "; events are dropped");
    warned_ = true;
    return;
  }
  ++sent_;
}

std::uint64_t AnalyticsService::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

namespace {

// One line of the file as an event; what is wrong with it otherwise.
std::optional<AnalyticsEvent> readEvent(const std::string& text, std::string& problem) {
  const ordered_json line = ordered_json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) {
    problem = line.is_discarded() ? "is not valid JSON" : "is not a JSON object";
    return std::nullopt;
  }
  auto name = line.find("event");
  auto params = line.find("params");
  if (name == line.end() || !name->is_string() || params == line.end() || !params->is_object()) {
    problem = name == line.end() || !name->is_string() ? "has no \"event\" name" : "has no \"params\" object";
    return std::nullopt;
  }
  AnalyticsEvent event;
  event.name = name->get<std::string>();
  for (const auto& [key, value] : params->items()) {
    // The parser stores 7 as unsigned and -7 as signed, hence two range checks; 3000000000 fits
    // neither and rejects the whole event.
    if (value.is_string()) {
      event.params.emplace_back(key, value.get<std::string>());
    } else if (value.is_number_integer() && !value.is_number_unsigned() && std::in_range<std::int32_t>(value.get<std::int64_t>())) {
      event.params.emplace_back(key, value.get<std::int32_t>());
    } else if (value.is_number_unsigned() && std::in_range<std::int32_t>(value.get<std::uint64_t>())) {
      event.params.emplace_back(key, static_cast<std::int32_t>(value.get<std::uint64_t>()));
    } else {
      problem = "has parameter \"" + key + "\" that is neither a text nor a 32-bit whole number";
      return std::nullopt;
    }
  }
  return event;
}

}  // namespace

std::vector<AnalyticsEvent> AnalyticsService::readFile(const std::filesystem::path& file) {
  std::vector<AnalyticsEvent> events;
  std::ifstream in(file, std::ios::binary);
  std::string text;
  // Empty lines are skipped but still counted, so a warning's number matches the file. A file that
  // cannot be opened gives an empty list.
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty()) continue;
    std::string problem;
    std::optional<AnalyticsEvent> event = readEvent(text, problem);
    if (!event) {
      engine::Log::warning("AnalyticsService: " + file.string() + " line " + std::to_string(number) + " " + problem +
                           "; skipped");
      continue;
    }
    events.push_back(std::move(*event));
  }
  return events;
}

}  // namespace sdk
