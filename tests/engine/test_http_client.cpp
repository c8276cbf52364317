/*
 * Runs HttpClient against a scripted server on the local machine and compares what the exchange
 * reports with what the server recorded. A request returns an exchange owned by the test, and the
 * transfer moves on, ends and calls back from within poll, so the tests poll until isDone before
 * they read a result. A reply of any status counts as a success. Refused, stalled, cut off,
 * oversized, untrusted and cancelled transfers all count as network errors. The later tests cover
 * ownership: exchanges may be dropped in flight, destroyed from a callback, or outlive their
 * client.
 */
#include "engine/http_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/url_encode.h"
#include "tests/support/test_http_server.h"

namespace {

using engine::HttpClient;
using engine::HttpExchange;
using engine::HttpForm;
using engine::HttpSettings;
using test_support::ReplyMode;
using test_support::ScriptedReply;
using test_support::TestHttpServer;

// Polls until the exchange ends. The deadline only keeps a broken client
// from hanging the suite; every exchange here ends well before it.
bool runUntilDone(HttpClient& client, const HttpExchange& exchange) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!exchange.isDone() && std::chrono::steady_clock::now() < deadline) client.poll(std::chrono::milliseconds(50));
  // False means the deadline passed, so callers assert on it before they read the reply.
  return exchange.isDone();
}

// Header names a request carries beyond what curl itself always sends.
std::vector<std::string> addedHeaders(const test_support::RecordedRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.headers) {
    // httplib files the peer's addresses among the headers.
    if (name == "Host" || name == "Accept" || name.rfind("REMOTE_", 0) == 0 || name.rfind("LOCAL_", 0) == 0) continue;
    names.push_back(name);
  }
  return names;
}

TEST(HttpClient, GetReadsTheReplyAndSendsNoAddedHeaders) {
  TestHttpServer server;
  server.setReply("/time", {.body = R"({"time":"2019-05-01 08:00:00"})"});
  HttpClient client;
  // Only the value is encoded, not the whole URL. The blank becomes %20 and the colons stay, as
  // the recorded query shows.
  auto exchange = client.get(server.url("/time?uid=42&at=" + engine::urlEncode("2019-05-01 08:00:00")));
  ASSERT_TRUE(runUntilDone(client, *exchange));

  EXPECT_FALSE(exchange->isNetworkError());
  EXPECT_EQ(exchange->error(), "");
  EXPECT_EQ(exchange->statusCode(), 200);
  EXPECT_EQ(exchange->text(), R"({"time":"2019-05-01 08:00:00"})");

  const auto requests = server.requests("/time");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query, "uid=42&at=2019-05-01%2008:00:00");
  EXPECT_EQ(requests[0].param("at"), "2019-05-01 08:00:00");
  // An empty list also rules out a User-Agent, which the helper above does not filter out.
  EXPECT_EQ(addedHeaders(requests[0]), std::vector<std::string>{});
  // An ended exchange leaves the count although the test still holds the object.
  EXPECT_EQ(client.inFlight(), 0u);
}

// A blank in the URL would split the HTTP request line, so the client turns it into %20 itself and
// leaves the rest of the query as given.
TEST(HttpClient, UnencodedBlanksAreMadeSafeBeforeSending) {
  TestHttpServer server;
  server.setReply("/login", {.body = "{}"});
  HttpClient client;
  auto exchange = client.get(server.url("/login?model=Linux x86_64&ver=0.1.0"));
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
  ASSERT_EQ(server.requests("/login").size(), 1u);
  EXPECT_EQ(server.requests("/login")[0].query, "model=Linux%20x86_64&ver=0.1.0");
}

TEST(HttpClient, FormPostSendsFieldsInOrderAsUrlEncodedUtf8) {
  TestHttpServer server;
  server.setReply("/snapshot", {.body = R"({"ret":0})"});
  HttpClient client;
  HttpForm form;
  // Covers negative numbers, two-byte UTF-8 and the characters that have a meaning of their own in
  // a form: blank, ampersand, equals and plus.
  form.add("gem", 120).add("charge_gem", 0).add("coin", -5).add("uname", "J\xC3\xBCrgen & Co=1+1").add("avatar", 3);
  auto exchange = client.postForm(server.url("/snapshot?uid=7"), form);
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
  EXPECT_EQ(exchange->text(), R"({"ret":0})");

  const auto requests = server.requests("/snapshot");
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.query, "uid=7");
  EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  // With this header curl would hold back the body until the server agrees or a wait runs out.
  EXPECT_FALSE(request.hasHeader("Expect"));
  // In a form body a blank is written as a plus, unlike the %20 of a URL, so a real plus has to
  // become %2B. The two bytes of the u umlaut are encoded one by one as %C3%BC.
  EXPECT_EQ(request.body, "gem=120&charge_gem=0&coin=-5&uname=J%C3%BCrgen+%26+Co%3D1%2B1&avatar=3");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"uid", "7"},   {"gem", "120"}, {"charge_gem", "0"}, {"coin", "-5"}, {"uname", "J\xC3\xBCrgen & Co=1+1"},
      {"avatar", "3"}};
  // The server lists the query parameter ahead of the body fields, and the fields keep the order
  // of the add calls.
  EXPECT_EQ(request.params, expected);
}

// curl adds Expect by itself only to large bodies, so the small form above can't prove that it is
// switched off.
TEST(HttpClient, LargeFormPostStillSendsNoExpectHeader) {
  TestHttpServer server;
  server.setReply("/snapshot", {.body = "ok"});
  HttpClient client;
  HttpForm form;
  form.add("blob", std::string(1'500'000, 'a'));
  auto exchange = client.postForm(server.url("/snapshot"), form);
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
  EXPECT_EQ(exchange->statusCode(), 200) << exchange->text();
  ASSERT_EQ(server.requests("/snapshot").size(), 1u);
  EXPECT_FALSE(server.requests("/snapshot")[0].hasHeader("Expect"));
  // The 1'500'000 letters plus the five characters of "blob=".
  EXPECT_EQ(server.requests("/snapshot")[0].body.size(), 1'500'005u);
}

// The status alone never makes a network error. The 500 with a well-formed body and the 503 saying
// OK show that the caller has to look at statusCode itself.
TEST(HttpClient, AnyHttpStatusIsAReplyNotANetworkError) {
  const struct {
    int status;
    const char* body;
  } cases[] = {{500, R"({"ret":0})"}, {404, "not here"}, {400, ""}, {503, "OK"}, {204, ""}};
  TestHttpServer server;
  HttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    server.queueReply("/login", {.status = c.status, .body = c.body});
    auto exchange = client.get(server.url("/login"));
    ASSERT_TRUE(runUntilDone(client, *exchange));
    EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
    EXPECT_EQ(exchange->statusCode(), c.status);
    EXPECT_EQ(exchange->text(), c.body);
    EXPECT_EQ(exchange->error(), "");
  }
}

TEST(HttpClient, FailuresWithoutAReplyAreNetworkErrors) {
  HttpClient client;
  const std::string refused = "http://127.0.0.1:" + std::to_string(test_support::unusedLocalPort()) + "/login";
  // Three ways to fail before any HTTP is spoken: a port nobody listens on, a scheme that is not
  // HTTP, and text that is no URL.
  for (const std::string& url : {refused, std::string("file:///etc/passwd"), std::string("not a url at all")}) {
    SCOPED_TRACE(url);
    auto exchange = client.get(url);
    ASSERT_TRUE(runUntilDone(client, *exchange));
    EXPECT_TRUE(exchange->isNetworkError());
    EXPECT_FALSE(exchange->error().empty());
    EXPECT_EQ(exchange->text(), "");
    // 0 stands for no reply at all, so it can't be confused with a real status.
    EXPECT_EQ(exchange->statusCode(), 0);
  }
}

// A network error does not mean that the request was lost. Here the server has recorded it and
// only the reply is missing, so a caller that sends again may have it stored twice.
TEST(HttpClient, ServerThatClosesAfterStoringGivesANetworkError) {
  TestHttpServer server;
  server.setReply("/report_level", {.body = R"({"id_in_server":5})", .mode = ReplyMode::CloseAfterStoring});
  HttpClient client;
  auto exchange = client.get(server.url("/report_level?uid=1"));
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_TRUE(exchange->isNetworkError());
  EXPECT_FALSE(exchange->error().empty());
  EXPECT_EQ(exchange->text(), "");
  EXPECT_EQ(exchange->statusCode(), 0);
  EXPECT_EQ(server.requests("/report_level").size(), 1u);  // it did arrive
}

// The cut-offs, with settings short enough for a test.
HttpSettings shortSettings() {
  HttpSettings settings;
  settings.connectTimeout = std::chrono::milliseconds(2000);
  // Together with the next line: a transfer that stays below 100 bytes a second for one second is
  // given up.
  settings.lowSpeedBytesPerSecond = 100;
  settings.lowSpeedTime = std::chrono::seconds(1);
  return settings;
}

// One byte per 100 ms is 10 bytes a second, a tenth of the limit. The whole body would take 20 s,
// so the low-speed rule ends it long before that, and the bytes that did arrive are not handed out
// as text.
TEST(HttpClient, StalledAndTricklingServersEndAsNetworkErrors) {
  const struct {
    const char* name;
    ScriptedReply reply;
  } cases[] = {
      {"never answers", {.mode = ReplyMode::NeverAnswer}},
      {"one byte per 100 ms",
       {.body = std::string(200, 'x'), .mode = ReplyMode::Trickle, .trickleInterval = std::chrono::milliseconds(100)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server;
    server.setReply("/time", c.reply);
    HttpClient client(shortSettings());
    auto exchange = client.get(server.url("/time"));
    ASSERT_TRUE(runUntilDone(client, *exchange));
    EXPECT_TRUE(exchange->isNetworkError());
    EXPECT_FALSE(exchange->error().empty());
    EXPECT_EQ(exchange->text(), "");
  }
}

TEST(HttpClient, SlowButSteadyReplyAboveTheCutOffArrives) {
  TestHttpServer server;
  server.setReply("/time",
                  {.body = "0123456789", .mode = ReplyMode::Trickle, .trickleInterval = std::chrono::milliseconds(20)});
  HttpSettings settings = shortSettings();
  // One byte per 20 ms is about 50 bytes a second, which the limit of 100 from shortSettings might
  // cut off. Lowered to 1, the same kind of trickle counts as steady.
  settings.lowSpeedBytesPerSecond = 1;
  HttpClient client(settings);
  auto exchange = client.get(server.url("/time"));
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
  EXPECT_EQ(exchange->text(), "0123456789");
}

// The maximum is inclusive: 1000 bytes pass and 1001 fail. A chunked reply announces no length, so
// there the client has to count the bytes as they come in.
TEST(HttpClient, RepliesOverTheMaximumAreNetworkErrors) {
  const struct {
    std::size_t size;
    bool chunked;
    bool networkError;
  } cases[] = {
      {1000, false, false}, {1001, false, true}, {1000, true, false}, {1001, true, true}, {100'000, true, true}};
  TestHttpServer server;
  HttpSettings settings;
  settings.maxReplyBytes = 1000;
  HttpClient client(settings);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.chunked ? " chunked" : " with length"));
    server.queueReply("/big", {.body = std::string(c.size, 'y'), .chunked = c.chunked});
    auto exchange = client.get(server.url("/big"));
    ASSERT_TRUE(runUntilDone(client, *exchange));
    EXPECT_EQ(exchange->isNetworkError(), c.networkError) << exchange->error();
    // An oversized reply is dropped whole, not cut to the first 1000 bytes.
    EXPECT_EQ(exchange->text().size(), c.networkError ? 0u : c.size);
    if (c.networkError) {
      EXPECT_EQ(exchange->error(), "Reply larger than the maximum of 1000 bytes");
    }
  }
}

TEST(HttpClient, LargeReplyArrivesWholeOverSeveralPolls) {
  // Each poll takes a bounded share of a reply, so a huge one never stalls
  // a frame; what arrives must still be every byte, in order.
  std::string body(1024 * 1024, '\0');
  // Steps through the alphabet by 7, which shares no factor with 26, so all letters appear before
  // the pattern repeats. A lost or swapped piece shifts the pattern unless its length is a
  // multiple of 26.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7) % 26);
  // One share is at most kBytesPerPoll plus one write of curl's (16 KiB).
  const std::size_t mostPerPoll = HttpClient::kBytesPerPoll + 16 * 1024;
  TestHttpServer server;
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with length");
    server.queueReply("/big", {.body = body, .chunked = chunked});
    // A new client for each round, so no connection is carried over from the other transfer mode.
    HttpClient client;
    auto exchange = client.get(server.url("/big"));
    int polls = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!exchange->isDone() && std::chrono::steady_clock::now() < deadline) {
      client.poll(std::chrono::milliseconds(50));
      ++polls;
    }
    ASSERT_TRUE(exchange->isDone());
    EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both megabytes on a failure.
    EXPECT_TRUE(exchange->text() == body) << "the reply was cut or reordered";
    EXPECT_GT(polls, 1) << "a megabyte came in one poll";
    // The division rounds down, so this is the fewest polls possible if each took its largest
    // share. More are fine, as some polls bring less.
    EXPECT_GE(static_cast<std::size_t>(polls), body.size() / mostPerPoll) << polls << " polls";
  }
}

// Pins the defaults, so that changing one has to be done here too. The maximum is 4 MiB, or
// 4'194'304 bytes.
TEST(HttpClient, DefaultSettingsMatchTheDocumentedCutOffs) {
  const HttpSettings settings;
  EXPECT_EQ(settings.connectTimeout, std::chrono::seconds(15));
  EXPECT_EQ(settings.lowSpeedBytesPerSecond, 100);
  EXPECT_EQ(settings.lowSpeedTime, std::chrono::seconds(20));
  EXPECT_EQ(settings.maxReplyBytes, 4u * 1024 * 1024);
}

TEST(HttpClientPoll, ReturnsAtOnceWithNothingInFlight) {
  HttpClient client;
  // Would block for an hour if an idle poll waited.
  client.poll(std::chrono::hours(1));
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientPoll, WaitsForTheExchangeToEnd) {
  TestHttpServer server;
  server.setReply("/time", {.body = "t"});
  HttpClient client;
  auto exchange = client.get(server.url("/time"));
  EXPECT_EQ(client.inFlight(), 1u);
  // A single call with a long wait is enough: poll keeps working through the stages of the
  // transfer and returns when the exchange has ended, not at the first sign of activity.
  client.poll(std::chrono::seconds(30));  // one headless frame's wait
  EXPECT_TRUE(exchange->isDone());
  EXPECT_EQ(exchange->text(), "t");
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientCallbacks, RunOnceOnThePollingThread) {
  TestHttpServer server;
  server.setReply("/time", {.body = "t"});
  HttpClient client;
  auto exchange = client.get(server.url("/time"));
  int calls = 0;
  std::thread::id thread;
  // Set after get but before the first poll. Since completion is reported from poll, the callback
  // can't come too late.
  exchange->setOnComplete([&](HttpExchange& ended) {
    ++calls;
    thread = std::this_thread::get_id();
    EXPECT_TRUE(ended.isDone());
    EXPECT_EQ(ended.text(), "t");
  });
  ASSERT_TRUE(runUntilDone(client, *exchange));
  // Further polls after the end must not report the same exchange again.
  client.poll();
  client.poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(thread, std::this_thread::get_id());
}

// The first callback to run destroys both exchanges, its own included. The client therefore may
// not touch an exchange after calling back, nor call one it had already lined up if that has been
// destroyed meanwhile.
TEST(HttpClientCallbacks, MayDestroyTheirOwnAndOtherExchanges) {
  TestHttpServer server;
  server.setReply("/a", {.body = "a"});
  server.setReply("/b", {.body = "b"});
  HttpClient client;
  std::unique_ptr<HttpExchange> a = client.get(server.url("/a"));
  std::unique_ptr<HttpExchange> b = client.get(server.url("/b"));
  int calls = 0;
  // Holds both pointers by reference, so whichever exchange ends first can reset the pair.
  auto dropBoth = [&](HttpExchange&) {
    ++calls;
    a.reset();
    b.reset();
  };
  a->setOnComplete(dropBoth);
  b->setOnComplete(dropBoth);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (calls == 0 && std::chrono::steady_clock::now() < deadline) client.poll(std::chrono::milliseconds(50));
  // Gives a leftover completion of the other exchange the chance to show up. The count has to stay
  // at 1.
  for (int i = 0; i < 5; ++i) client.poll(std::chrono::milliseconds(10));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST(HttpClientCancel, DroppingOrCancellingAnExchangeInFlightStopsIt) {
  TestHttpServer server;
  server.setReply("/hang", {.mode = ReplyMode::NeverAnswer});
  HttpClient client;

  auto dropped = client.get(server.url("/hang"));
  auto cancelled = client.get(server.url("/hang"));
  bool called = false;
  cancelled->setOnComplete([&](HttpExchange&) { called = true; });
  // Move both transfers on until the server holds both requests.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Without this wait the requests might not have left yet, and the test would cancel transfers
  // that never started.
  while (server.requestCount() < 2 && std::chrono::steady_clock::now() < deadline)
    client.poll(std::chrono::milliseconds(20));
  ASSERT_EQ(server.requestCount(), 2u);

  // Destroying the object is enough to take its transfer out of the client.
  dropped.reset();
  EXPECT_EQ(client.inFlight(), 1u);
  // Unlike dropping, cancel keeps the object readable: it is done at once and marked both as
  // cancelled and as a network error.
  cancelled->cancel();
  EXPECT_EQ(client.inFlight(), 0u);
  EXPECT_TRUE(cancelled->isDone());
  EXPECT_TRUE(cancelled->isCancelled());
  EXPECT_TRUE(cancelled->isNetworkError());
  client.poll(std::chrono::milliseconds(10));
  // Cancelling is the caller's own act, so it does not run the completion callback, neither at
  // once nor in a later poll.
  EXPECT_FALSE(called);
}

TEST(HttpClientCancel, ExchangesOutliveTheirClient) {
  TestHttpServer server;
  server.setReply("/hang", {.mode = ReplyMode::NeverAnswer});
  std::unique_ptr<HttpExchange> exchange;
  {
    HttpClient client;
    exchange = client.get(server.url("/hang"));
    auto second = client.get(server.url("/hang"));
    client.poll(std::chrono::milliseconds(10));
    // Ends what is in flight but not the client, which takes a new request a few lines further
    // down.
    client.cancelAll();
    EXPECT_TRUE(second->isCancelled());
    EXPECT_EQ(client.inFlight(), 0u);
    exchange = client.get(server.url("/hang"));
    client.poll(std::chrono::milliseconds(10));
  }
  // Destroying the client has cancelled the exchange it still had in flight, so its holder doesn't
  // wait for an end that can't come.
  EXPECT_TRUE(exchange->isDone());
  EXPECT_TRUE(exchange->isCancelled());
  // Both this call and the reset that follows must get by without the client, which no longer
  // exists.
  exchange->cancel();
  exchange.reset();
}

}  // namespace

namespace {

TEST(HttpClientTls, CertificatesAreVerified) {
  TestHttpServer server(TestHttpServer::Transport::HttpsSelfSigned);
  server.setReply("/time", {.body = "secure"});
  // Makes sure the server really speaks HTTPS, or the refusal below would prove nothing about
  // certificates.
  ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u);

  // Not signed by anyone the client trusts: no reply, nothing sent.
  HttpClient client;
  auto refused = client.get(server.url("/time"));
  ASSERT_TRUE(runUntilDone(client, *refused));
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_FALSE(refused->error().empty());
  // The certificate is checked during the handshake, before the request goes out, so the server
  // has nothing on record.
  EXPECT_EQ(server.requestCount(), 0u);

  // Trusted, the same server answers.
  HttpSettings settings;
  // The self-signed certificate acts as its own authority, so adding it to the trusted ones is all
  // the second client needs.
  settings.trustedCertificatesPem = server.certificatePem();
  HttpClient trusting(settings);
  auto accepted = trusting.get(server.url("/time"));
  ASSERT_TRUE(runUntilDone(trusting, *accepted));
  EXPECT_FALSE(accepted->isNetworkError()) << accepted->error();
  EXPECT_EQ(accepted->text(), "secure");

  // Trusted, but the name does not match the certificate.
  auto wrongName = trusting.get("https://127.0.0.2:" + std::to_string(server.port()) + "/time");
  ASSERT_TRUE(runUntilDone(trusting, *wrongName));
  EXPECT_TRUE(wrongName->isNetworkError());
}

// The server answers the TLS greeting with something that is not TLS, so the handshake fails. The
// client must not fall back to plain HTTP.
TEST(HttpClientTls, PlainHttpServerBehindAnHttpsUrlIsANetworkError) {
  TestHttpServer server;
  HttpClient client;
  auto exchange = client.get("https://127.0.0.1:" + std::to_string(server.port()) + "/time");
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_TRUE(exchange->isNetworkError());
  EXPECT_FALSE(exchange->error().empty());
}

}  // namespace

namespace {

// The exchange reports only the end of the chain: status 200 and the body of /new, with nothing of
// the 302 or its "moved" text.
TEST(HttpClient, FollowsRedirectsWithinHttp) {
  TestHttpServer server;
  server.setReply("/old", {.status = 302, .body = "moved", .headers = {{"Location", "/new"}}});
  server.setReply("/new", {.body = "here"});
  HttpClient client;
  auto exchange = client.get(server.url("/old?uid=1"));
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_FALSE(exchange->isNetworkError()) << exchange->error();
  EXPECT_EQ(exchange->statusCode(), 200);
  EXPECT_EQ(exchange->text(), "here");
}

TEST(HttpClientTls, RedirectFromHttpsToPlainHttpIsRefused) {
  TestHttpServer plain;
  plain.setReply("/new", {.body = "downgraded"});
  TestHttpServer secure(TestHttpServer::Transport::HttpsSelfSigned);
  secure.setReply("/old", {.status = 302, .headers = {{"Location", plain.url("/new")}}});
  HttpSettings settings;
  // The first hop has to succeed, so that the failure comes from the redirect and not from the
  // certificate.
  settings.trustedCertificatesPem = secure.certificatePem();
  HttpClient client(settings);
  auto exchange = client.get(secure.url("/old"));
  ASSERT_TRUE(runUntilDone(client, *exchange));
  EXPECT_TRUE(exchange->isNetworkError());
  // The error alone would not be enough: the plain server must not have received any request.
  EXPECT_EQ(plain.requestCount(), 0u);
}

}  // namespace
