/*
 * Splits the hero matrix into tasks, runs each in a child process and adds up the replies.
 * MatrixRun::run lists the work with tasks(), then starts threads that draw task numbers from one
 * atomic counter and store each reply under its task's number, with a mutex around what they
 * share. After the threads join, mergeTasks combines the replies of each pairing and mergePairings
 * combines the pairings, both leaving the per-player counts to mergePlayers. A failed task travels
 * through these steps as a null JSON value.
 */
#include "matrix_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velkan_sim {

namespace {

// Each step (adding, xor-shift, odd multiplier) can be undone, so two different inputs never give
// the same output. Changing a constant changes the seeds, and so the fights, of a given run.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Reads until end of file. An interrupted read is tried again; another error ends the loop and
// returns what has arrived so far.
std::string readAll(int fd) {
  std::string out;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return out;
}

// The longer of two "longest_combo" objects (by hits, then damage).
const nlohmann::json& longerCombo(const nlohmann::json& a, const nlohmann::json& b) {
  const int ha = a.value("hits", 0), hb = b.value("hits", 0);
  if (ha != hb) return ha > hb ? a : b;
  // On a full tie the first argument wins, so mergePlayers keeps the combo it met earlier.
  return a.value("damage_pct", 0.0) >= b.value("damage_pct", 0.0) ? a : b;
}

nlohmann::ordered_json mergePlayers(const std::vector<nlohmann::json>& pairings) {
  static constexpr const char* kCounts[] = {"hits", "blocked", "throws", "techs", "counter_hits", "supers"};
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (std::size_t p = 0; p < 2; ++p) {
    nlohmann::ordered_json one;
    for (const char* key : kCounts) one[key] = 0;
    nlohmann::json combo = {{"hits", 0}, {"damage_pct", 0.0}, {"steps", 0}};
    for (const nlohmann::json& pairing : pairings) {
      // A failed pairing is null, for which contains() is false, so it is passed over here.
      if (!pairing.contains("players") || pairing["players"].size() != 2) continue;
      const nlohmann::json& mine = pairing["players"][p];
      for (const char* key : kCounts) one[key] = one[key].get<std::int64_t>() + mine.value(key, std::int64_t{0});
      if (mine.contains("longest_combo")) combo = longerCombo(combo, mine["longest_combo"]);
    }
    // nlohmann::json sorts its keys, which would put damage_pct first; copying into an ordered
    // object keeps this order in the output.
    nlohmann::ordered_json ordered;
    ordered["hits"] = combo.value("hits", 0);
    ordered["damage_pct"] = combo.value("damage_pct", 0.0);
    ordered["steps"] = combo.value("steps", 0);
    one["longest_combo"] = ordered;
    players.push_back(one);
  }
  return players;
}

}  // namespace

std::uint64_t MatrixRun::pairingSeed(std::uint64_t seed, int p1, int p2) {
  // The calls are nested rather than the ids combined directly, so the order of the heroes counts:
  // 1 x 2 is not treated as 2 x 1.
  return splitMix(splitMix(splitMix(seed) ^ static_cast<std::uint64_t>(p1)) ^ static_cast<std::uint64_t>(p2));
}

std::uint64_t MatrixRun::taskSeed(std::uint64_t pairingSeed, int task) {
  // Task 0 keeps the pairing's own seed, so a pairing that fits in one task runs on exactly that
  // seed.
  return task == 0 ? pairingSeed : splitMix(pairingSeed ^ static_cast<std::uint64_t>(task));
}

nlohmann::json MatrixRun::runTask(const Task& task, std::string& problem) const {
  std::vector<std::string> args = {options_.tool.string(),  "--p1",   std::to_string(task.p1),  "--p2",
                                   std::to_string(task.p2), "--seed", std::to_string(task.seed)};
  args.insert(args.end(), options_.workerArgs.begin(), options_.workerArgs.end());
  args.insert(args.end(), {"--fights", std::to_string(task.fights)});
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change or grow until the worker
  // is spawned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  // O_CLOEXEC keeps workers spawned at the same time by other threads from inheriting these ends;
  // a stray write end would hold back the end of file readAll waits for. The adddup2 copies on the
  // worker's standard streams do stay open.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    problem = "cannot open a pipe to a worker";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // The reply is read to its end before waitpid, because a worker with more to write than the pipe
  // holds cannot exit until someone reads it.
  const std::string text = spawned == 0 ? readAll(out[0]) : std::string();
  const std::string errors = spawned == 0 ? readAll(err[0]) : std::string();
  ::close(out[0]);
  ::close(err[0]);
  const std::string pairing = "pairing " + std::to_string(task.p1) + " x " + std::to_string(task.p2);
  if (spawned != 0) {
    problem = pairing + ": cannot start " + options_.tool.string();
    return {};
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // With exceptions off, bad or empty text gives a discarded value instead of a throw, which would
  // end the whole program from a worker thread.
  nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
  // Exit codes 0 and 1 both count as a usable reply; a higher code, death by a signal or a reply
  // that is not an object fails the task.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || reply.is_discarded() || !reply.is_object()) {
    problem = pairing + ": the worker failed" + (errors.empty() ? std::string() : ": " + errors);
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return {};
  }
  return reply;
}

std::vector<MatrixRun::Task> MatrixRun::tasks() const {
  const int heroes = static_cast<int>(options_.heroNames.size());
  const int perTask = std::max(1, options_.fightsPerTask);
  std::vector<Task> out;
  for (int k = 0; k < heroes * heroes; ++k) {
    // Row by row, ids from 1: with 3 heroes, k = 5 gives p1 = 5 / 3 + 1 = 2 and p2 = 5 % 3 + 1 =
    // 3.
    const int p1 = k / heroes + 1, p2 = k % heroes + 1;
    const std::uint64_t seed = pairingSeed(options_.seed, p1, p2);
    // A pairing without fights still reports (its table cell is 0).
    const int chunks = std::max(1, (options_.fights + perTask - 1) / perTask);
    for (int c = 0; c < chunks; ++c) {
      out.push_back({k, p1, p2, std::min(perTask, options_.fights - c * perTask), taskSeed(seed, c)});
      if (out.back().fights < 0) out.back().fights = 0;
    }
  }
  return out;
}

nlohmann::ordered_json MatrixRun::run(std::vector<std::string>& problems) {
  const int heroes = static_cast<int>(options_.heroNames.size());
  const int pairings = heroes * heroes;
  const std::vector<Task> work = tasks();
  const int total = static_cast<int>(work.size());
  std::vector<nlohmann::json> results(work.size());
  // Tasks left per pairing: a pairing is done when its last task is.
  std::vector<int> left(static_cast<std::size_t>(pairings), 0);
  for (const Task& t : work) ++left[static_cast<std::size_t>(t.pairing)];
  std::atomic<int> nextTask{0};
  int done = 0;
  std::mutex lock;
  const bool tty = ::isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  auto worker = [&] {
    // The atomic increment gives each task number to one thread only; a thread stops at its first
    // number past the end.
    for (int k = nextTask++; k < total; k = nextTask++) {
      const Task& task = work[static_cast<std::size_t>(k)];
      std::string problem;
      nlohmann::json reply = runTask(task, problem);
      // Taken only after runTask returns, so the workers run side by side and the lock covers just
      // the bookkeeping.
      std::lock_guard<std::mutex> guard(lock);
      results[static_cast<std::size_t>(k)] = std::move(reply);
      if (!problem.empty()) problems.push_back(problem);
      if (--left[static_cast<std::size_t>(task.pairing)] > 0) continue;
      ++done;
      if (options_.progress) {
        std::fprintf(stderr, "%svelkan-sim: matrix %d/%d pairings%s", tty ? "\r" : "", done, pairings,
                     tty && done < pairings ? "" : "\n");
        std::fflush(stderr);
      }
    }
  };
  std::vector<std::thread> threads;
  // No more threads than tasks, but at least one, which finds nothing to do when the roster is
  // empty.
  const int workers = std::max(1, std::min(options_.workers, total));
  for (int i = 0; i < workers; ++i) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  std::vector<std::vector<nlohmann::json>> byPairing(static_cast<std::size_t>(pairings));
  // Goes by task number, not by finishing order, so ties between combos resolve the same way in
  // every run.
  for (std::size_t k = 0; k < work.size(); ++k) {
    byPairing[static_cast<std::size_t>(work[k].pairing)].push_back(std::move(results[k]));
  }
  std::vector<nlohmann::json> perPairing;
  for (const std::vector<nlohmann::json>& parts : byPairing) perPairing.push_back(mergeTasks(parts));
  nlohmann::ordered_json out = mergePairings(perPairing, options_.heroNames);
  const double fights = out.value("fights", 0);
  const double steps = static_cast<double>(out.value("steps", std::int64_t{0}));
  nlohmann::ordered_json timing;
  timing["wall_ms"] = wallMs;
  timing["ms_per_fight"] = fights > 0 ? wallMs / fights : 0.0;
  timing["steps_per_second"] = wallMs > 0 ? steps / (wallMs / 1000.0) : 0.0;
  timing["workers"] = workers;
  out["timing"] = timing;
  return out;
}

nlohmann::json mergeTasks(const std::vector<nlohmann::json>& parts) {
  static constexpr const char* kCounts[] = {"fights", "knockouts", "time_overs", "draws", "steps", "abandoned"};
  nlohmann::json out = nlohmann::json::object();
  std::int64_t wins[2] = {0, 0};
  for (const nlohmann::json& part : parts) {
    // Dropping the finished parts too keeps a win rate from resting on only some of the pairing's
    // fights.
    if (!part.is_object()) return nlohmann::json();  // a failed task fails its pairing
    for (const char* key : kCounts) out[key] = out.value(key, std::int64_t{0}) + part.value(key, std::int64_t{0});
    if (part.contains("wins") && part["wins"].size() == 2) {
      wins[0] += part["wins"][0].get<std::int64_t>();
      wins[1] += part["wins"][1].get<std::int64_t>();
    }
  }
  out["wins"] = {wins[0], wins[1]};
  out["players"] = mergePlayers(parts);
  return out;
}

nlohmann::ordered_json mergePairings(const std::vector<nlohmann::json>& pairings,
                                     const std::vector<std::string>& heroNames) {
  std::int64_t fights = 0, wins[2] = {0, 0}, knockouts = 0, timeOvers = 0, draws = 0, steps = 0, abandoned = 0;
  const std::size_t heroes = heroNames.size();
  std::vector<std::vector<double>> rates(heroes, std::vector<double>(heroes, 0.0));
  // The position in the list is the pairing number, so failed pairings must stay in it as null. An
  // empty roster would divide by zero below.
  for (std::size_t k = 0; k < pairings.size() && heroes > 0; ++k) {
    const nlohmann::json& p = pairings[k];
    if (!p.is_object()) continue;
    const std::int64_t n = p.value("fights", std::int64_t{0});
    fights += n;
    if (p.contains("wins") && p["wins"].size() == 2) {
      wins[0] += p["wins"][0].get<std::int64_t>();
      wins[1] += p["wins"][1].get<std::int64_t>();
      // The first hero's share of all the fights, draws included: 12 wins in 25 fights give 0.48.
      // The row is p1, the column p2.
      rates[k / heroes][k % heroes] = n > 0 ? p["wins"][0].get<double>() / static_cast<double>(n) : 0.0;
    }
    knockouts += p.value("knockouts", std::int64_t{0});
    timeOvers += p.value("time_overs", std::int64_t{0});
    draws += p.value("draws", std::int64_t{0});
    steps += p.value("steps", std::int64_t{0});
    abandoned += p.value("abandoned", std::int64_t{0});
  }
  nlohmann::ordered_json out;
  out["fights"] = fights;
  out["wins"] = {wins[0], wins[1]};
  out["knockouts"] = knockouts;
  out["time_overs"] = timeOvers;
  out["draws"] = draws;
  out["steps"] = steps;
  if (abandoned > 0) out["abandoned"] = abandoned;
  out["players"] = mergePlayers(pairings);
  nlohmann::ordered_json matrix;
  matrix["heroes"] = heroNames;
  matrix["win_rates"] = rates;
  out["matrix"] = matrix;
  return out;
}

}  // namespace velkan_sim
