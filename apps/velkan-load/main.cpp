// velkan-load: the game server's load test. `run` plays N simulated players
// against one or several server processes over keep-alive connections: each
// logs in, then sends ledger rows, attempts, snapshots and time requests
// until the time is up. It prints requests per second, p50 and p99 latency
// and errors, and with --check-db reads the database afterwards to check
// that every acknowledged row is stored exactly once, under the id it was
// acknowledged with. `floor` serves the same requests from a minimal
// cpp-httplib server (the floor a benchmark compares with); `prefill` puts
// rows into a SQLite database before a run, to measure at a size.
// `slow-attack` holds many slow connections open from a few loopback
// addresses - each trickling a header line now and then, never ending its
// request, opened again as soon as the server closes it - while an honest
// client sends whole requests one after another, and says how many of the
// honest ones were answered.
#include <CLI/CLI.hpp>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "protocol/booking_names.h"
#include "server/server_database.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Acked {
  std::int64_t localId;
  std::int64_t serverId;
};

// One simulated player: its connection, identity and what it measured.
struct Player {
  std::string server;
  // Stays 0 until login() has read a reply; checkStored() skips a player whose uid is still 0.
  std::int64_t uid = 0;
  std::int64_t did = 0;
  std::string token;
  std::vector<std::uint32_t> latencyUs;
  // The part of latencyUs that is not Step::Time; both count failed requests too.
  std::vector<std::uint32_t> writeLatencyUs;
  std::uint64_t errors = 0;
  // Acknowledged rows only. Each of the two lists numbers its rows from 1 without gaps, because
  // play() raises an id only on success.
  std::vector<Acked> bookings;
  std::vector<Acked> levels;
};

enum class Step { Booking, Level, Snapshot, Time };
// The cycle every player repeats: three writes in four requests.
constexpr Step kCycle[] = {Step::Booking,  Step::Level,   Step::Booking, Step::Time,
                           Step::Snapshot, Step::Booking, Step::Level,   Step::Time};

std::string bookingTarget(const Player& p, std::int64_t localId) {
  // Runs from -1 to -50 and round again: local id 49 gives -50, 50 gives -1. The checksum below is
  // made from the same event, type, delta and result as the query, so a change to one of them has
  // to be made in both places.
  const std::int64_t delta = -(localId % 50) - 1;
  return "/report_booking?uid=" + std::to_string(p.uid) + "&did=" + std::to_string(p.did) +
         "&id=" + std::to_string(localId) + "&event=76&type=1&delta=" + std::to_string(delta) +
         "&result=100&note=1_2&time=2026-12-25%2020:00:00&timelocal=2026-12-25%2020:00:00&sum=" +
         protocol::bookingChecksum(76, 1, delta, 100) + "&ver=0.1.0";
}

std::string levelTarget(const Player& p, std::int64_t localId) {
  return "/report_level?uid=" + std::to_string(p.uid) + "&did=" + std::to_string(p.did) +
         "&id=" + std::to_string(localId) +
         "&level=101&pass=3&score=500&boosters=2,3~2&inter_ad=-1&win_me=2&win_op=1&remain_hp=37&revive_num=0"
         "&revive_ad=0&revive_gem=0&revive_cant=0&starttimelocal=2026-12-25%2020:00:00"
         "&endtimelocal=2026-12-25%2020:02:00&starttime=2026-12-25%2020:00:00&endtime=2026-12-25%2020:02:00&ver=0.1.0";
}

std::unique_ptr<httplib::Client> connect(const std::string& server) {
  auto client = std::make_unique<httplib::Client>(server);
  client->set_keep_alive(true);
  // Without this, small requests could be held back to be joined with later ones, and the wait
  // would show up as latency.
  client->set_tcp_nodelay(true);
  // 256 players connecting at once may wait in a server's accept queue
  // longer than cpp-httplib's 300 ms default.
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(10, 0);
  client->set_write_timeout(10, 0);
  return client;
}

bool login(httplib::Client& client, Player& p, const std::string& device) {
  auto result = client.Get("/login?uid=0&ver=0.1.0&did=" + device + "&model=load&width=1&height=1");
  if (!result || result->status != 200) return false;
  json reply = json::parse(result->body, nullptr, false);
  if (!reply.is_object() || !reply.contains("uid")) return false;
  p.uid = reply["uid"];
  p.did = reply["did"];
  p.token = reply.value("token", "");
  return true;
}

// Sends one step; returns the acknowledged server id of a row (0 otherwise)
// and whether the request succeeded.
bool sendStep(httplib::Client& client, Player& p, Step step, std::int64_t localId, std::int64_t& serverId) {
  // Basic authentication with the uid as user name and the login token as password. The helper
  // returns a header name and its value, and only the value is needed here.
  httplib::Headers auth{
      {"Authorization", httplib::make_basic_authentication_header(std::to_string(p.uid), p.token).second}};
  auto request = [&]() -> httplib::Result {
    switch (step) {
      case Step::Booking:
        return client.Get(bookingTarget(p, localId), auth);
      case Step::Level:
        return client.Get(levelTarget(p, localId), auth);
      case Step::Snapshot:
        return client.Post("/snapshot?uid=" + std::to_string(p.uid), auth,
                           httplib::Params{{"gem", std::to_string(localId)},
                                           {"charge_gem", "0"},
                                           {"coin", "100"},
                                           {"uname", "load"},
                                           {"avatar", "1"}});
      case Step::Time:
        break;
    }
    return client.Get("/time?uid=" + std::to_string(p.uid));
  };
  httplib::Result result = request();
  if (!result || result->status != 200) return false;
  if (step == Step::Booking || step == Step::Level) {
    json reply = json::parse(result->body, nullptr, false);
    // serverId is written only here, for a row answered with 200, so the caller has to pass it in
    // as 0. A reply without the id counts as a failure even with status 200.
    serverId = reply.is_object() ? reply.value("id_in_server", 0LL) : 0;
    return serverId > 0;
  }
  return true;
}

// One player's whole run, in its own thread. It touches no Player but its own, so it needs no
// lock; run() reads the results after joining.
void play(Player& p, int index, const std::string& nonce, Clock::time_point start, Clock::time_point end) {
  std::unique_ptr<httplib::Client> client = connect(p.server);
  if (!login(*client, p, "load-" + nonce + "-" + std::to_string(index))) {
    ++p.errors;
    return;
  }
  // Holds back the players who logged in early, so that the load begins at one time; a start that
  // has already passed causes no wait.
  std::this_thread::sleep_until(start);
  std::int64_t nextBooking = 1, nextLevel = 1;
  for (std::size_t i = 0; Clock::now() < end; ++i) {
    const Step step = kCycle[i % std::size(kCycle)];
    // Bookings and levels count separately. A snapshot sends the current booking number as its gem
    // value, and a time request ignores it.
    const std::int64_t localId = step == Step::Level ? nextLevel : nextBooking;
    std::int64_t serverId = 0;
    const auto sent = Clock::now();
    const bool ok = sendStep(*client, p, step, localId, serverId);
    const auto us =
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count());
    p.latencyUs.push_back(us);
    if (step != Step::Time) p.writeLatencyUs.push_back(us);
    if (!ok) {
      // The row's id is not raised, so the next step of its kind sends the same id again. If the
      // server had stored the row and only the reply was lost, checkStored() shows whether the
      // acknowledged repeat made a second one.
      ++p.errors;
      continue;
    }
    if (step == Step::Booking) p.bookings.push_back({nextBooking++, serverId});
    if (step == Step::Level) p.levels.push_back({nextLevel++, serverId});
  }
}

// Picks one measured value without interpolation: 4 values at q = 0.5 give index 2, the third
// smallest. nth_element() reorders the caller's vector, which the next call does not mind because
// it selects afresh.
double percentileMs(std::vector<std::uint32_t>& values, double q) {
  if (values.empty()) return 0;
  std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at] / 1000.0;
}

// Every acknowledged row stored once under its acknowledged id; counts what is not.
std::uint64_t checkStored(const std::string& target, const std::vector<Player>& players, std::uint64_t& rows) {
  velkan_server::ServerDatabase database(target, 4);
  std::uint64_t wrong = 0;
  for (const Player& p : players) {
    if (p.uid == 0) continue;
    for (const char* table : {"bookings", "levels"}) {
      const std::vector<Acked>& acked = std::string(table) == "bookings" ? p.bookings : p.levels;
      // Holds a list for each local id, so that a row stored twice stays visible instead of
      // replacing the first.
      std::map<std::int64_t, std::vector<std::int64_t>> stored;
      for (const auto& row : database.storedRows(table, p.uid))
        if (row.did == p.did) stored[row.localId].push_back(row.id);
      for (const Acked& a : acked) {
        auto it = stored.find(a.localId);
        // For an acknowledged local id 7 with server id 120, the stored ids [120] are right; none,
        // [119] and [120, 121] each count as one wrong row. Stored rows that were never
        // acknowledged are not counted.
        if (it == stored.end() || it->second.size() != 1 || it->second[0] != a.serverId) ++wrong;
      }
      rows += acked.size();
    }
  }
  return wrong;
}

int run(const std::vector<std::string>& servers, int connections, double seconds, const std::string& checkDb,
        const std::string& label) {
  // Sized once and never grown, because each thread keeps a reference to its element.
  std::vector<Player> players(static_cast<std::size_t>(connections));
  // Deals the players out in turn: with two servers, players 0, 2 and 4 get the first and 1, 3 and
  // 5 the second. The modulo needs at least one server, which the required --server option
  // ensures.
  for (std::size_t i = 0; i < players.size(); ++i) players[i].server = servers[i % servers.size()];
  // Part of every device name, so that a new run does not log in as the devices of an earlier one.
  const std::string nonce = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  // Everyone logs in first; the clock starts when all have.
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(500 + 4 * connections);
  // The start above leaves a fixed time for the logins, 500 ms and 4 ms more for each player: 64
  // players get 756 ms.
  const Clock::time_point end = start + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < players.size(); ++i)
    threads.emplace_back(play, std::ref(players[i]), static_cast<int>(i), nonce, start, end);
  for (auto& thread : threads) thread.join();
  // Taken after the joins, so it includes the requests still under way at the end, and the rates
  // are divided by the time really spent.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<std::uint32_t> all, writes;
  std::uint64_t errors = 0;
  for (Player& p : players) {
    all.insert(all.end(), p.latencyUs.begin(), p.latencyUs.end());
    writes.insert(writes.end(), p.writeLatencyUs.begin(), p.writeLatencyUs.end());
    errors += p.errors;
  }
  std::uint64_t rows = 0, wrong = 0;
  if (!checkDb.empty()) wrong = checkStored(checkDb, players, rows);
  std::printf(
      "label=%s servers=%zu connections=%d seconds=%.1f requests=%zu rps=%.0f write_rps=%.0f p50_ms=%.2f "
      "p99_ms=%.2f write_p99_ms=%.2f errors=%llu acked_rows=%llu wrong_rows=%llu checked=%s\n",
      label.c_str(), servers.size(), connections, elapsed, all.size(), static_cast<double>(all.size()) / elapsed,
      static_cast<double>(writes.size()) / elapsed, percentileMs(all, 0.50), percentileMs(all, 0.99),
      percentileMs(writes, 0.99), static_cast<unsigned long long>(errors), static_cast<unsigned long long>(rows),
      static_cast<unsigned long long>(wrong), checkDb.empty() ? "no" : "yes");
  // Only wrongly stored rows change the exit code; failed requests show in the errors field.
  return wrong == 0 ? 0 : 3;
}

// The floor: cpp-httplib answering every request at once, storing nothing,
// with a worker per connection (it holds a worker for each kept-alive
// connection, so fewer would leave connections waiting, not measure it).
int floor(int port, int threads) {
  httplib::Server server;
  // cpp-httplib owns and deletes the queue it asks for.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // cpp-httplib closes a kept-alive connection after this many requests, so a low count would put
  // reconnects into the measurement.
  server.set_keep_alive_max_count(1'000'000);
  std::atomic<std::int64_t> next{1};
  auto answer = [&next](const httplib::Request&, httplib::Response& res) {
    // One reply fits every request: login() finds uid, did and token in it, and sendStep() finds
    // an id above 0. The counter is atomic because many workers answer at once.
    res.set_content("{\"did\":1,\"id_in_server\":" + std::to_string(next++) +
                        ",\"ret\":0,\"time\":\"2026-12-25 20:00:00\",\"token\":\"t\",\"uid\":1}",
                    "application/json");
  };
  server.Get(".*", answer);
  server.Post(".*", answer);
  server.set_tcp_nodelay(true);
  if (!server.bind_to_port("127.0.0.1", port)) return 1;
  std::cout << "velkan-load floor listening on 127.0.0.1:" << port << std::endl;
  server.listen_after_bind();
  return 0;
}

// `rows` ledger rows of `rows / 1000` users, in one transaction.
int prefill(const std::string& path, std::int64_t rows) {
  { velkan_server::ServerDatabase migrated(path, 1); }
  // This mode does not create a file, so the ServerDatabase opened and closed above has to leave
  // one behind with its bookings table.
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  // Rolls back unless commit() is reached, so a failed insert leaves no part of the rows behind.
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT INTO bookings (uid, did, local_id, event, type, delta, result, note, \"time\", "
                           "time_local, \"sum\", ver, checksum_ok, received) VALUES (?, ?, ?, 76, 1, -1, 100, '', "
                           "'2026-12-25 20:00:00', '2026-12-25 20:00:00', '', '0.1.0', 1, '2026-12-25 20:00:00')");
  for (std::int64_t i = 0; i < rows; ++i) {
    // Rows 0 to 999 go to uid 1000000000 with local ids 1 to 1000, and row 1000 starts uid
    // 1000000001 at local id 1 again. Every call begins from the same ids.
    insert.bind(1, static_cast<std::int64_t>(1'000'000'000 + i / 1000));
    insert.bind(2, static_cast<std::int64_t>(1));
    insert.bind(3, static_cast<std::int64_t>(i % 1000 + 1));
    insert.exec();
    // SQLite refuses new values for a statement that has run until it is reset.
    insert.reset();
  }
  transaction.commit();
  std::cout << "velkan-load prefilled " << rows << " ledger rows into " << path << std::endl;
  return 0;
}

// A TCP connection to 127.0.0.1:`port` from `source`; -1 when it fails.
int connectFrom(const std::string& source, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
      ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The status of one whole GET of `target` sent at once from `source` (0 when none came).
int honestRequest(const std::string& source, int port, const std::string& target) {
  int fd = connectFrom(source, port);
  if (fd < 0) return 0;
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string reply;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    char chunk[512];
    while (reply.find("\r\n") == std::string::npos && Clock::now() < deadline) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 100) <= 0) continue;
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      reply.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return reply.rfind("HTTP/1.1 ", 0) == 0 && reply.size() >= 12 ? std::atoi(reply.c_str() + 9) : 0;
}

struct AttackSettings {
  int port = 0;
  int slow = 2100;
  std::string firstAddress = "127.0.0.2";
  int addresses = 5;
  int honest = 111;
  std::string honestFrom = "127.0.0.1";
  int trickleMs = 100;
  double settleSeconds = 2;
};

// The loopback address `index` places after `first`.
std::string addressAfter(const std::string& first, int index) {
  in_addr address{};
  ::inet_pton(AF_INET, first.c_str(), &address);
  address.s_addr = htonl(ntohl(address.s_addr) + static_cast<std::uint32_t>(index));
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

int slowAttack(const AttackSettings& a) {
  std::vector<std::string> sources;
  for (int i = 0; i < a.slow; ++i) sources.push_back(addressAfter(a.firstAddress, i % std::max(1, a.addresses)));
  std::vector<int> fds(sources.size(), -1);
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> opened{0}, closedByServer{0};
  std::atomic<int> open{0};
  // One thread keeps every slow connection open and trickling.
  std::thread attacker([&] {
    const std::string start = "GET /time?uid=0 HTTP/1.1\r\n", trickle = "X-Slow: 1\r\n";
    while (!stop) {
      int live = 0;
      for (std::size_t i = 0; i < fds.size() && !stop; ++i) {
        if (fds[i] >= 0) {
          // Anything from the server (its refusal, or the end) closes this one: it is opened again.
          pollfd pfd{fds[i], POLLIN, 0};
          bool ended = ::poll(&pfd, 1, 0) > 0 || ::send(fds[i], trickle.data(), trickle.size(), MSG_NOSIGNAL) < 0;
          if (ended) {
            ::close(fds[i]);
            fds[i] = -1;
            ++closedByServer;
          }
        }
        if (fds[i] < 0) {
          fds[i] = connectFrom(sources[i], a.port);
          if (fds[i] >= 0) {
            ++opened;
            ::send(fds[i], start.data(), start.size(), MSG_NOSIGNAL);
          }
        }
        if (fds[i] >= 0) ++live;
      }
      open = live;
      std::this_thread::sleep_for(std::chrono::milliseconds(a.trickleMs));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(a.settleSeconds * 1000)));
  const int openAtStart = open;
  std::map<int, int> statuses;
  std::vector<std::uint32_t> latencyUs;
  for (int i = 0; i < a.honest; ++i) {
    const auto sent = Clock::now();
    ++statuses[honestRequest(a.honestFrom, a.port, "/time?uid=0")];
    latencyUs.push_back(
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count()));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int openAtEnd = open;
  stop = true;
  attacker.join();
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
  std::vector<std::uint32_t> sorted = latencyUs;
  std::string others;
  for (const auto& [status, count] : statuses)
    if (status != 200) others += " honest_" + std::to_string(status) + "=" + std::to_string(count);
  std::printf(
      "slow_connections=%d addresses=%d slow_open_at_start=%d slow_open_at_end=%d slow_opened=%llu "
      "slow_closed_by_server=%llu honest_from=%s honest_requests=%d honest_ok=%d%s honest_p50_ms=%.2f "
      "honest_max_ms=%.2f\n",
      a.slow, a.addresses, openAtStart, openAtEnd, static_cast<unsigned long long>(opened.load()),
      static_cast<unsigned long long>(closedByServer.load()), a.honestFrom.c_str(), a.honest, statuses[200],
      others.c_str(), percentileMs(sorted, 0.5), percentileMs(sorted, 1.0));
  return statuses[200] == a.honest ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"velkan-load: load test of the game server"};
  cli.require_subcommand(1);
  std::vector<std::string> servers;
  int connections = 64;
  double seconds = 10;
  std::string checkDb, label = "run";
  CLI::App* runCmd = cli.add_subcommand("run", "simulated players against one or several servers");
  runCmd->add_option("--server", servers, "base URL of a server process (repeat for several)")->required();
  runCmd->add_option("--connections", connections, "simulated players, one keep-alive connection each")
      ->capture_default_str();
  runCmd->add_option("--seconds", seconds, "how long they play")->capture_default_str();
  runCmd->add_option("--check-db", checkDb, "database to check the acknowledged rows in (file or postgresql:// URI)");
  runCmd->add_option("--label", label, "name of the run in its result line")->capture_default_str();
  int port = 0;
  CLI::App* floorCmd = cli.add_subcommand("floor", "a minimal cpp-httplib server, the floor to compare with");
  floorCmd->add_option("--port", port, "port on 127.0.0.1")->required();
  int threads = 256;
  floorCmd->add_option("--threads", threads, "worker threads (one per connection)")->capture_default_str();
  std::string path;
  std::int64_t rows = 1'000'000;
  CLI::App* prefillCmd = cli.add_subcommand("prefill", "ledger rows into a SQLite server database");
  prefillCmd->add_option("--db", path, "SQLite database file")->required();
  prefillCmd->add_option("--rows", rows, "how many")->capture_default_str();
  AttackSettings attack;
  CLI::App* attackCmd =
      cli.add_subcommand("slow-attack", "slow connections from a few addresses while an honest client sends requests");
  attackCmd->add_option("--port", attack.port, "the server's port on 127.0.0.1")->required();
  attackCmd->add_option("--slow", attack.slow, "slow connections held open")->capture_default_str();
  attackCmd->add_option("--from", attack.firstAddress, "first loopback address of the slow connections")
      ->capture_default_str();
  attackCmd->add_option("--addresses", attack.addresses, "addresses they come from, counting up from --from")
      ->capture_default_str();
  attackCmd->add_option("--honest", attack.honest, "whole requests the honest client sends, one after another")
      ->capture_default_str();
  attackCmd->add_option("--honest-from", attack.honestFrom, "the honest client's address")->capture_default_str();
  attackCmd->add_option("--trickle-ms", attack.trickleMs, "pause between two header lines of a slow connection")
      ->capture_default_str();
  attackCmd->add_option("--settle", attack.settleSeconds, "seconds of attack before the honest client starts")
      ->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  std::signal(SIGPIPE, SIG_IGN);
  try {
    if (*runCmd) return run(servers, connections, seconds, checkDb, label);
    if (*floorCmd) return floor(port, threads);
    if (*attackCmd) return slowAttack(attack);
    return prefill(path, rows);
  } catch (const std::exception& e) {
    std::cerr << "velkan-load: " << e.what() << std::endl;
    return 1;
  }
}
