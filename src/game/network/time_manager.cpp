#include "game/network/time_manager.h"

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/singletons.h"
#include "game/data/data_player.h"
#include "game/network/frame_millis.h"
#include "game/network/server_query.h"
#include "game/network/server_reply.h"

namespace velkan {

void TimeManager::awake() {
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
  ServerClock::setCurrent(this);
  startTask(getTime());
}

void TimeManager::onDestroy() {
  if (ServerClock::current() == this) ServerClock::setCurrent(nullptr);
}

void TimeManager::update() {
  if (dateTimeInited) dateTime = dateTime.addMicros(std::int64_t{frameMillis()} * 1000);
}

engine::Task TimeManager::getTime() {
  std::string url = ServerQuery("/time").addInt("uid", DataPlayer::getInstance().Uid()).url();
  std::unique_ptr<engine::HttpExchange> exchange = app().http().get(url);
  co_await engine::waitHttp(*exchange);
  if (exchange->isNetworkError()) {
    engine::Log::warning("getTime Web Error: " + exchange->error());
    startTask(getTimeAfter(kRetrySeconds));
    co_return;
  }
  applyReply(exchange->text());
  startTask(getTimeAfter(kRepeatSeconds));
}

void TimeManager::applyReply(const std::string& text) {
  engine::Log::info("getTime Received: " + text);
  ServerReply reply(text);
  std::optional<std::string> time = ServerReply::asText(reply.member("time"));
  if (!time) return;
  engine::Log::info("getTime Received: " + *time);
  // Only the exact pattern counts: a "T" separator, another field order or
  // surrounding blanks leave the clock as it is.
  if (std::optional<engine::DateTime> parsed = engine::DateTime::parse(*time)) {
    // The stamps the stores take from this clock never go backwards: a reply
    // behind the tracked time (a headless run outpaces the wall clock, or the
    // reply travelled long) leaves the clock where it is.
    if (!dateTimeInited || !(*parsed < dateTime)) dateTime = *parsed;
    dateTimeInited = true;
  }
}

engine::Task TimeManager::getTimeAfter(double seconds) {
  if (seconds > 0) co_await engine::waitSeconds(seconds);
  startTask(getTime());
}

}  // namespace velkan
