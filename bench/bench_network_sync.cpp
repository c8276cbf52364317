// The cost of the server exchange outside the network itself: the reporting
// controller's per-frame countdowns (meant to be two subtractions while they
// run), taking a reply apart, building an upload URL, and the reference
// server's storing of one uploaded ledger row.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scratch_dir.h"
#include "engine/time.h"
#include "game/network/booking_controller.h"
#include "game/network/server_query.h"
#include "game/network/server_reply.h"
#include "server/endpoint_fields.h"
#include "server/server_database.h"

namespace {

// Frames with the countdowns running and nothing due (a huge step keeps the
// checks away), so only the countdown work and the frame itself are measured.
void BM_BookingControllerIdleFrame(benchmark::State& state) {
  const engine::ScratchDir dir("velkan-bench");
  engine::Log::setStderrEnabled(false);
  {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.seed = 1;
    engine::App app(options);
    app.createObject("BookingController").addComponent<velkan::BookingController>();
    app.stepFrame();
    app.setHeadlessFrameSeconds(1e-6);  // counts as 0 ms: the countdowns never run out
    for (auto _ : state) app.stepFrame();
  }
}
BENCHMARK(BM_BookingControllerIdleFrame);

void BM_ServerReplyLookups(benchmark::State& state) {
  const std::string body = R"({"ret":0,"uid":1234,"did":56,"lver":"1.2.9","fu":0,"showrank":2})";
  for (auto _ : state) {
    velkan::ServerReply reply(body);
    benchmark::DoNotOptimize(reply.getBool("ret"));
    benchmark::DoNotOptimize(reply.getInt("uid"));
    benchmark::DoNotOptimize(reply.getText("lver"));
  }
}
BENCHMARK(BM_ServerReplyLookups);

void BM_LedgerUploadUrl(benchmark::State& state) {
  auto time = *engine::DateTime::parse("2019-05-01 08:00:00");
  for (auto _ : state) {
    std::string url = velkan::ServerQuery("http://127.0.0.1:8780", "/report_booking")
                          .addInt("uid", 1234)
                          .addInt("did", 56)
                          .addInt("id", 77)
                          .addInt("event", 72)
                          .addInt("type", 1)
                          .addInt("delta", -20)
                          .addInt("result", 0)
                          .addText("note", "105_1")
                          .addDate("time", time)
                          .addDate("timelocal", time)
                          .addText("sum", "7FC933DF406971CF54815BAB543B4E52476C5A2F")
                          .addText("ver", "0.1.0")
                          .url();
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_LedgerUploadUrl);

// One new ledger row per iteration (the server's idempotence check included).
void BM_ServerStoreBooking(benchmark::State& state) {
  const engine::ScratchDir dir("velkan-bench");
  {
    velkan_server::ServerDatabase db((dir / "server.db").string());
    const auto& rules = velkan_server::bookingFields();
    std::vector<velkan_server::FieldValue> row;
    for (const auto& rule : rules)
      row.push_back({rule.form, 1, rule.form == velkan_server::ValueForm::Date ? "2019-05-01 08:00:00" : ""});
    // Rows are stored for a logged-in user under its token.
    using velkan_server::ValueForm;
    const velkan_server::LoginOutcome user = db.login({{ValueForm::Int64, 0, ""},
                                                       {ValueForm::Text, 0, "0.1.0"},
                                                       {ValueForm::Text, 0, "bench"},
                                                       {ValueForm::Text, 0, "pc"},
                                                       {ValueForm::Int32, 1, ""},
                                                       {ValueForm::Int32, 1, ""}},
                                                      std::nullopt, "2019-05-01 08:00:00");
    row[velkan_server::fieldIndex(rules, "uid")].number = user.uid;
    row[velkan_server::fieldIndex(rules, "did")].number = user.did;
    std::size_t localId = velkan_server::fieldIndex(rules, "id");
    std::int64_t id = 0;
    for (auto _ : state) {
      row[localId].number = ++id;
      benchmark::DoNotOptimize(db.storeBooking(row, true, user.token, "2019-05-01 08:00:00"));
    }
  }
}
BENCHMARK(BM_ServerStoreBooking);

}  // namespace

BENCHMARK_MAIN();
