#include "server_fixture.h"

#include <gtest/gtest.h>

#include "server/booking_checksum.h"

namespace velkan_server::testing {

namespace {

nlohmann::json parse(const httplib::Result& result, int* status) {
  if (status) *status = result ? result->status : -1;
  if (!result) return nullptr;
  return nlohmann::json::parse(result->body, nullptr, false);
}

}  // namespace

ServerFixture::ServerFixture(GameServerSettings settings) {
  _database = std::make_unique<ServerDatabase>((_dir / "server.db").string());
  _server = std::make_unique<GameServer>(
      *_database, std::move(settings), [this] { return clockText; }, [](const std::string&) {});
  _port = _server->bind(0);
  EXPECT_GT(_port, 0);
  _server->start();
  _client = std::make_unique<httplib::Client>("127.0.0.1", _port);
}

ServerFixture::~ServerFixture() {
  _client.reset();
  _server.reset();
  _database.reset();
}

nlohmann::json ServerFixture::get(const std::string& target, int* status) {
  return parse(_client->Get(target), status);
}

nlohmann::json ServerFixture::postForm(const std::string& target, const httplib::Params& form, int* status) {
  return parse(_client->Post(target, form), status);
}

std::string bookingTarget(long long uid, long long did, long long id, const std::string& note) {
  std::string sum = sha1UpperHex(bookingChecksumText(72, 1, -20, 0));
  return "/report_booking?uid=" + std::to_string(uid) + "&did=" + std::to_string(did) + "&id=" +
         std::to_string(id) + "&event=72&type=1&delta=-20&result=0&note=" + note +
         "&time=1970-01-01%2000:00:00&timelocal=2019-05-01%2008:00:00&sum=" + sum + "&ver=0.1.0";
}

std::string levelTarget(long long uid, int level, int score) {
  return "/report_level?uid=" + std::to_string(uid) + "&level=" + std::to_string(level) +
         "&pass=3&score=" + std::to_string(score) +
         "&boosters=2,3~2&inter_ad=-1&win_me=2&win_op=1&remain_hp=37&revive_num=0&revive_ad=0&revive_gem=0"
         "&revive_cant=0&starttimelocal=2019-05-01%2008:00:00&endtimelocal=2019-05-01%2008:02:00"
         "&starttime=1970-01-01%2000:00:00&endtime=1970-01-01%2000:00:00&ver=0.1.0";
}

}  // namespace velkan_server::testing
