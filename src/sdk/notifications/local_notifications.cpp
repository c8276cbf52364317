/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to one JSON
 * file. The constructor loads the file once; afterwards registerChannel, sendNotification and a
 * setOpenedFrom that finds a match change the lists and rewrite the whole file through save.
 * Loading is all or nothing: records go into local lists that are taken over only when the entire
 * file reads, and a file with wrong content is set aside. The members have no lock, so calls that
 * change them must not overlap.
 */
#include "sdk/notifications/local_notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/whole_file.h"
#include "engine/log.h"

namespace sdk {

using nlohmann::json;

namespace {

// The key names and the fire_time text must stay in step with readRecords, which looks them up
// again on the next start.
json toJson(const ScheduledNotification& n) {
  return json{{"id", n.id},
              {"channel", n.channel},
              {"title", n.notification.title},
              {"text", n.notification.text},
              {"fire_time", n.notification.fireTime.format()}};
}

// One record's members; the first one missing or of the wrong type is
// kept in `problem` as the file's own names say it.
class RecordReader {
 public:
  // Both the record and the problem text are held by reference and must outlive the reader. Once
  // the problem is set, further reads return empty values, so callers can read all members in a
  // row and check once.
  RecordReader(const json& record, std::string name, std::string& problem)
      : record_(record), name_(std::move(name)), problem_(problem) {
    if (!record.is_object()) fail("is not an object");
  }

  std::string text(const char* key) {
    const json* value = find(key);
    if (value == nullptr) return {};
    if (!value->is_string()) fail(std::string("\"") + key + "\" is not a text");
    return problem_.empty() ? value->get<std::string>() : std::string();
  }
  int integer(const char* key) {
    const json* value = find(key);
    if (value == nullptr) return 0;
    // The signed check alone would let a huge value wrap into range: 18446744073709551615 reads as
    // -1, which fits an int, so unsigned values are also checked as they are.
    if (!value->is_number_integer() || !std::in_range<int>(value->get<std::int64_t>()) ||
        (value->is_number_unsigned() && !std::in_range<int>(value->get<std::uint64_t>())))
      fail(std::string("\"") + key + "\" is not a whole number");
    return problem_.empty() ? value->get<int>() : 0;
  }
  void fail(const std::string& what) {
    if (problem_.empty()) problem_ = name_ + " " + what;
  }

 private:
  const json* find(const char* key) {
    if (!problem_.empty()) return nullptr;
    auto it = record_.find(key);
    if (it != record_.end()) return &*it;
    fail(std::string("has no \"") + key + "\"");
    return nullptr;
  }

  const json& record_;
  std::string name_;
  std::string& problem_;
};

// The list under `key` (an absent one is empty); nullptr, with a problem, for another value.
const json* listOf(const json& root, const char* key, std::string& problem) {
  // Static, because the caller keeps the returned pointer after this function has ended.
  static const json kEmpty = json::array();
  auto it = root.find(key);
  if (it == root.end()) return &kEmpty;
  if (it->is_array()) return &*it;
  problem = std::string("\"") + key + "\" is not a list";
  return nullptr;
}

// Reads the channels, the scheduled notifications and the next id of the
// file; what is wrong with it, or "" when it reads.
std::string readRecords(const json& root, std::vector<NotificationChannel>& channels,
                        std::vector<ScheduledNotification>& scheduled, int& nextId) {
  std::string problem;
  const json* channelList = listOf(root, "channels", problem);
  const json* scheduledList = channelList ? listOf(root, "scheduled", problem) : nullptr;
  if (!problem.empty()) return problem;
  for (std::size_t i = 0; i < channelList->size() && problem.empty(); ++i) {
    RecordReader in((*channelList)[i], "channel " + std::to_string(i + 1), problem);
    // Braced initialisers run from left to right, so the first bad member in this order is the one
    // reported. A half-read channel is still added, but load drops the lists when there is a
    // problem.
    NotificationChannel channel{in.text("id"), in.text("name"), in.integer("importance"), in.text("description")};
    channels.push_back(std::move(channel));
  }
  for (std::size_t i = 0; i < scheduledList->size() && problem.empty(); ++i) {
    RecordReader in((*scheduledList)[i], "scheduled notification " + std::to_string(i + 1), problem);
    ScheduledNotification n;
    n.id = in.integer("id");
    n.channel = in.text("channel");
    n.notification.title = in.text("title");
    n.notification.text = in.text("text");
    const std::string fire = in.text("fire_time");
    // After a problem, fire is just the reader's empty fallback and not worth parsing.
    if (!problem.empty()) break;
    const auto fireTime = engine::DateTime::parse(fire);
    if (!fireTime) in.fail("\"fire_time\" is not a date and time (yyyy-MM-dd HH:mm:ss): \"" + fire + "\"");
    if (fireTime) n.notification.fireTime = *fireTime;
    scheduled.push_back(std::move(n));
  }
  if (problem.empty() && root.contains("next_id")) {
    const json& next = root["next_id"];
    // An unsigned value too big for 64 signed bits turns negative here, so the lower bound rejects
    // it.
    if (!next.is_number_integer() || !std::in_range<int>(next.get<std::int64_t>()) || next.get<std::int64_t>() < 1)
      problem = "\"next_id\" is not a whole number from 1 up";
    else
      nextId = next.get<int>();
  }
  return problem;
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path dataDir) : path_(std::move(dataDir) / kFileName) {
  load();
}

void LocalNotifications::load() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  const std::optional<std::string> text = base::readWholeFile(path_, ec);
  if (!text) {
    engine::Log::warning("LocalNotifications: cannot read " + path_.string() + ": " + ec.message() + "; starting empty");
    return;
  }
  const json root = json::parse(*text, nullptr, false);
  std::string problem;
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  int nextId = 1;
  if (root.is_discarded())
    problem = "not valid JSON (damaged or cut short)";
  else if (!root.is_object())
    problem = "not a JSON object";
  else
    problem = readRecords(root, channels, scheduled, nextId);
  if (!problem.empty()) {
    // Done before anything is saved, because the next save writes to this same path and would
    // replace the old content.
    const auto aside = base::setFileAside(path_);
    engine::Log::warning("LocalNotifications: " + path_.string() + " is unreadable (" + problem + "); starting empty" +
                         (aside ? ", old file kept as " + aside->string() : std::string()));
    return;
  }
  channels_ = std::move(channels);
  scheduled_ = std::move(scheduled);
  nextId_ = nextId;
  // Keeps new ids clear of the stored ones even when next_id is absent or too low: with ids 4 and
  // 7 and no next_id, it goes from 1 to 5 to 8.
  for (const auto& s : scheduled_) nextId_ = std::max(nextId_, s.id + 1);
}

void LocalNotifications::save() const {
  json channels = json::array();
  for (const auto& c : channels_)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
  json scheduled = json::array();
  for (const auto& s : scheduled_) scheduled.push_back(toJson(s));
  json root{{"channels", channels}, {"scheduled", scheduled}, {"next_id", nextId_}};
  // A title with invalid UTF-8 is written with replacement characters instead of making dump
  // throw, so after a restart it may differ from the text that was scheduled.
  std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  // A true result means the write failed. That is only logged: the change stays in memory, and the
  // next save writes the complete state again.
  if (base::writeFileAtomically(path_, text)) engine::Log::error("LocalNotifications: cannot write " + path_.string());
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
  // Replacing in place keeps the channel's position in the list and leaves one entry for its id.
  auto same = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (same != channels_.end())
    *same = channel;
  else
    channels_.push_back(channel);
  save();
}

int LocalNotifications::sendNotification(const Notification& notification, std::string_view channelId) {
  bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; });
  if (!known) {
    engine::Log::warning("LocalNotifications: unknown channel " + std::string(channelId) + "; not scheduled");
    return -1;
  }
  // The counter moves on before save, so the file already holds the following id. If 1 and 2 were
  // handed out and 2 is later removed, the next one is still 3, even after a restart.
  int id = nextId_++;
  scheduled_.push_back({id, std::string(channelId), notification});
  save();
  return id;
}

void LocalNotifications::setOpenedFrom(std::string_view title) {
  NotificationIntent intent;
  intent.notification.title = std::string(title);
  auto match = scheduled_.end();
  // Picks the earliest fire time among equal titles: with 10:00 listed before 09:00 on the same
  // day, the second wins. The strict comparison leaves a tie with the entry scheduled first.
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it)
    if (it->notification.title == title &&
        (match == scheduled_.end() || it->notification.fireTime < match->notification.fireTime))
      match = it;
  if (match != scheduled_.end()) {
    // Copied out before the erase, which invalidates match.
    intent.id = match->id;
    intent.channel = match->channel;
    intent.notification = match->notification;
    // A delivered notification is no longer pending.
    scheduled_.erase(match);
    save();
  }
  // Set without a match too, replacing any earlier intent; its id is then 0, while ids handed out
  // start at 1.
  intent_ = std::move(intent);
}

}  // namespace sdk
