/*
 * Keeps channels and pending notifications in memory and mirrors them to one JSON file. The
 * constructor loads that file, and each later change to either list rewrites it whole through
 * save(). The id counter is stored beside the lists, so an id is not handed out again once its
 * notification has been delivered and erased. The intent that opened the app stays in memory only.
 */
#include "sdk/notifications/local_notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/whole_file.h"
#include "engine/log.h"

namespace sdk {

using nlohmann::json;

namespace {

json toJson(const ScheduledNotification& n) {
  return json{{"id", n.id},
              {"channel", n.channel},
              {"title", n.notification.title},
              {"text", n.notification.text},
              {"fire_time", n.notification.fireTime.format()}};
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path dataDir) : path_(std::move(dataDir) / kFileName) {
  load();
}

void LocalNotifications::load() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  // A file that cannot be read becomes empty text, which does not parse, so it takes the same path
  // as a malformed one.
  json root = json::parse(base::readWholeFile(path_).value_or(""), nullptr, false);
  try {
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    // Both lists are filled aside, so a bad channel or schedule entry throws before channels_ or
    // scheduled_ is touched.
    std::vector<NotificationChannel> channels;
    for (const json& c : root.value("channels", json::array()))
      channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(), c.at("importance").get<int>(),
                          c.at("description").get<std::string>()});
    std::vector<ScheduledNotification> scheduled;
    for (const json& s : root.value("scheduled", json::array())) {
      auto fire = engine::DateTime::parse(s.at("fire_time").get<std::string>());
      if (!fire) throw std::runtime_error("bad fire_time");
      scheduled.push_back({s.at("id").get<int>(),
                           s.at("channel").get<std::string>(),
                           {s.at("title").get<std::string>(), s.at("text").get<std::string>(), *fire}});
    }
    channels_ = std::move(channels);
    scheduled_ = std::move(scheduled);
    nextId_ = root.value("next_id", 1);
    // The counter must lie above the ids in use: with no next_id and entries 3 and 7 it goes from
    // 1 to 4 to 8.
    for (const auto& s : scheduled_) nextId_ = std::max(nextId_, s.id + 1);
  } catch (const std::exception& e) {
    const auto aside = base::setFileAside(path_);
    engine::Log::warning("LocalNotifications: " + path_.string() + " is unreadable (" + e.what() + "); starting empty" +
                         (aside ? ", old file kept as " + aside->string() : std::string()));
  }
}

void LocalNotifications::save() const {
  json channels = json::array();
  for (const auto& c : channels_)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
  json scheduled = json::array();
  for (const auto& s : scheduled_) scheduled.push_back(toJson(s));
  json root{{"channels", channels}, {"scheduled", scheduled}, {"next_id", nextId_}};
  std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  // The result converts to true on failure. The lists in memory keep the change, and the next
  // save() writes them in full again.
  if (base::writeFileAtomically(path_, text)) engine::Log::error("LocalNotifications: cannot write " + path_.string());
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
  auto same = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  // A known channel is replaced in place and keeps its position.
  if (same != channels_.end())
    *same = channel;
  else
    channels_.push_back(channel);
  save();
}

int LocalNotifications::sendNotification(const Notification& notification, std::string_view channelId) {
  bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; });
  // Checked before an id is taken, so a refusal leaves the counter and the file as they were.
  if (!known) {
    engine::Log::warning("LocalNotifications: unknown channel " + std::string(channelId) + "; not scheduled");
    return -1;
  }
  int id = nextId_++;
  scheduled_.push_back({id, std::string(channelId), notification});
  save();
  return id;
}

void LocalNotifications::setOpenedFrom(std::string_view title) {
  NotificationIntent intent;
  intent.notification.title = std::string(title);
  // Of two entries with this title, due at 9:00 and 18:00, the 9:00 one is picked; on equal times
  // the one scheduled first stays.
  auto match = scheduled_.end();
  for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it)
    if (it->notification.title == title &&
        (match == scheduled_.end() || it->notification.fireTime < match->notification.fireTime))
      match = it;
  if (match != scheduled_.end()) {
    // The fields are copied first because erasing invalidates the iterator.
    intent.id = match->id;
    intent.channel = match->channel;
    intent.notification = match->notification;
    // A delivered notification is no longer pending.
    scheduled_.erase(match);
    save();
  }
  intent_ = std::move(intent);
}

}  // namespace sdk
