#include "sdk/notifications/local_notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/atomic_file.h"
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

LocalNotifications::LocalNotifications(std::filesystem::path dataDir) : _path(std::move(dataDir) / kFileName) {
  load();
}

void LocalNotifications::load() {
  std::error_code ec;
  if (!std::filesystem::exists(_path, ec)) return;
  std::ifstream in(_path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  json root = json::parse(content.str(), nullptr, false);
  try {
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    std::vector<NotificationChannel> channels;
    for (const json& c : root.value("channels", json::array()))
      channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                          c.at("importance").get<int>(), c.at("description").get<std::string>()});
    std::vector<ScheduledNotification> scheduled;
    for (const json& s : root.value("scheduled", json::array())) {
      auto fire = engine::DateTime::parse(s.at("fire_time").get<std::string>());
      if (!fire) throw std::runtime_error("bad fire_time");
      scheduled.push_back({s.at("id").get<int>(), s.at("channel").get<std::string>(),
                           {s.at("title").get<std::string>(), s.at("text").get<std::string>(), *fire}});
    }
    _channels = std::move(channels);
    _scheduled = std::move(scheduled);
    _nextId = root.value("next_id", 1);
    for (const auto& s : _scheduled) _nextId = std::max(_nextId, s.id + 1);
  } catch (const std::exception& e) {
    in.close();
    const auto aside = engine::setFileAside(_path);
    engine::Log::warning("LocalNotifications: " + _path.string() + " is unreadable (" + e.what() +
                         "); starting empty" + (aside ? ", old file kept as " + aside->string() : std::string()));
  }
}

void LocalNotifications::save() const {
  json channels = json::array();
  for (const auto& c : _channels)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
  json scheduled = json::array();
  for (const auto& s : _scheduled) scheduled.push_back(toJson(s));
  json root{{"channels", channels}, {"scheduled", scheduled}, {"next_id", _nextId}};
  std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  if (engine::writeFileAtomically(_path, text)) engine::Log::error("LocalNotifications: cannot write " + _path.string());
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
  auto same = std::find_if(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel.id; });
  if (same != _channels.end())
    *same = channel;
  else
    _channels.push_back(channel);
  save();
}

int LocalNotifications::sendNotification(const Notification& notification, std::string_view channelId) {
  bool known = std::any_of(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channelId; });
  if (!known) {
    engine::Log::warning("LocalNotifications: unknown channel " + std::string(channelId) + "; not scheduled");
    return -1;
  }
  int id = _nextId++;
  _scheduled.push_back({id, std::string(channelId), notification});
  save();
  return id;
}

void LocalNotifications::setOpenedFrom(std::string_view title) {
  NotificationIntent intent;
  intent.notification.title = std::string(title);
  auto match = _scheduled.end();
  for (auto it = _scheduled.begin(); it != _scheduled.end(); ++it)
    if (it->notification.title == title && (match == _scheduled.end() ||
                                            it->notification.fireTime < match->notification.fireTime))
      match = it;
  if (match != _scheduled.end()) {
    intent.id = match->id;
    intent.channel = match->channel;
    intent.notification = match->notification;
    // A delivered notification is no longer pending.
    _scheduled.erase(match);
    save();
  }
  _intent = std::move(intent);
}

}  // namespace sdk
