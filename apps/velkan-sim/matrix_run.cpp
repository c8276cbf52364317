/*
 * Splits the hero table into seeded tasks, runs each as a child process and adds the JSON replies
 * up into one summary. run() builds the task list, lets its threads claim tasks through an atomic
 * counter and stores each reply under its task's index, so the merge sees the same order whichever
 * thread finished first. mergeTasks() then turns one pairing's replies into a summary or nothing,
 * and mergePairings() adds up those that exist. A failed task travels as a null reply plus a text
 * in the problems list, while the other tasks go on.
 */
#include "matrix_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velkan_sim {

namespace {

// Every step can be undone (an addition, xor-shifts, multiplications by odd numbers, all modulo
// 2^64), so two different inputs never give the same output. The addition comes first because 0
// would otherwise stay 0.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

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

}  // namespace

std::uint64_t MatrixRun::pairingSeed(std::uint64_t seed, int p1, int p2) {
  // Mixing between the two ids makes their order count: a plain xor would give 1 x 2 and 2 x 1 the
  // same seed, as 1 ^ 2 and 2 ^ 1 are both 3.
  return splitMix(splitMix(splitMix(seed) ^ static_cast<std::uint64_t>(p1)) ^ static_cast<std::uint64_t>(p2));
}

std::uint64_t MatrixRun::taskSeed(std::uint64_t pairingSeed, int task) {
  // Task 0 keeps the pairing's seed, so a pairing that fits in one task runs on exactly that seed.
  return task == 0 ? pairingSeed : splitMix(pairingSeed ^ static_cast<std::uint64_t>(task));
}

nlohmann::json MatrixRun::runTask(const Task& task, std::string& problem) const {
  std::vector<std::string> args = {options_.tool.string(),  "--p1",   std::to_string(task.p1),  "--p2",
                                   std::to_string(task.p2), "--seed", std::to_string(task.seed)};
  args.insert(args.end(), options_.workerArgs.begin(), options_.workerArgs.end());
  args.insert(args.end(), {"--fights", std::to_string(task.fights)});
  std::vector<char*> argv;
  // These pointers aim into the strings of args, so args must stay unchanged until the spawn call
  // has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  // Other threads spawn workers at the same time. Without O_CLOEXEC their children would inherit
  // these write ends, and the read below would see no end of file until those children exit too.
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
  // The parent's write ends are closed by now, else the read would never end. Reading comes before
  // the wait because a worker whose reply overfills the pipe cannot exit until it is read.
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
  // With exceptions turned off, bad JSON comes back as a discarded value. An exception leaving a
  // worker thread would end the whole program.
  nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.is_discarded() || !reply.is_object()) {
    problem = pairing + ": the worker failed" + (errors.empty() ? std::string() : ": " + errors);
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    return {};
  }
  return reply;
}

std::vector<MatrixRun::Task> MatrixRun::tasks() const {
  const int heroes = static_cast<int>(options_.heroNames.size());
  // At least 1, because it is a divisor below.
  const int perTask = std::max(1, options_.fightsPerTask);
  std::vector<Task> out;
  for (int k = 0; k < heroes * heroes; ++k) {
    // With 3 heroes, k = 5 gives p1 = 2 and p2 = 3.
    const int p1 = k / heroes + 1, p2 = k % heroes + 1;
    const std::uint64_t seed = pairingSeed(options_.seed, p1, p2);
    // A pairing without fights still reports (its table cell is 0).
    const int chunks = std::max(1, (options_.fights + perTask - 1) / perTask);
    for (int c = 0; c < chunks; ++c) {
      // The last task takes the remainder: 60 fights at 25 a task make (60 + 24) / 25 = 3 tasks of
      // 25, 25 and 10.
      out.push_back({k, p1, p2, std::min(perTask, options_.fights - c * perTask), taskSeed(seed, c)});
      if (out.back().fights < 0) out.back().fights = 0;
    }
  }
  return out;
}

velkan::BattleSimSummary MatrixRun::run(std::vector<std::string>& problems) {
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
    // The atomic increment hands each index to one thread only; a thread stops at the first index
    // past the end.
    for (int k = nextTask++; k < total; k = nextTask++) {
      const Task& task = work[static_cast<std::size_t>(k)];
      std::string problem;
      nlohmann::json reply = runTask(task, problem);
      // Taken only after the worker has finished, so the processes run in parallel. It guards the
      // results, the problems, the counters and the progress line.
      std::lock_guard<std::mutex> guard(lock);
      results[static_cast<std::size_t>(k)] = std::move(reply);
      if (!problem.empty()) problems.push_back(problem);
      // Failed tasks count down too, so the progress still reaches the full number of pairings.
      if (--left[static_cast<std::size_t>(task.pairing)] > 0) continue;
      ++done;
      if (options_.progress) {
        // On a terminal the carriage return rewrites one line, ended by a newline at the last
        // pairing; elsewhere each pairing gets its own line.
        std::fprintf(stderr, "%svelkan-sim: matrix %d/%d pairings%s", tty ? "\r" : "", done, pairings,
                     tty && done < pairings ? "" : "\n");
        std::fflush(stderr);
      }
    }
  };
  std::vector<std::thread> threads;
  const int workers = std::max(1, std::min(options_.workers, total));
  for (int i = 0; i < workers; ++i) threads.emplace_back(worker);
  // After the joins no other thread touches the results, so the code below reads them without the
  // lock.
  for (std::thread& t : threads) t.join();
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  std::vector<std::vector<nlohmann::json>> byPairing(static_cast<std::size_t>(pairings));
  for (std::size_t k = 0; k < work.size(); ++k) {
    byPairing[static_cast<std::size_t>(work[k].pairing)].push_back(std::move(results[k]));
  }
  std::vector<std::optional<velkan::BattleSimSummary>> perPairing;
  for (const std::vector<nlohmann::json>& parts : byPairing) perPairing.push_back(mergeTasks(parts, problems));
  velkan::BattleSimSummary out = mergePairings(perPairing, options_.heroNames);
  // Set after merging, so the summary carries the elapsed time of the whole run and the number of
  // threads really started.
  out.wallMs = wallMs;
  out.workers = workers;
  return out;
}

std::optional<velkan::BattleSimSummary> mergeTasks(const std::vector<nlohmann::json>& parts,
                                                   std::vector<std::string>& problems) {
  velkan::BattleSimSummary out;
  for (const nlohmann::json& part : parts) {
    if (part.is_null()) return std::nullopt;  // a failed task (already named) fails its pairing
    std::string error;
    const std::optional<velkan::BattleSimSummary> one = velkan::BattleSimSummary::fromJson(part, error);
    if (!one) {
      problems.push_back("a worker's summary cannot be read: " + error);
      return std::nullopt;
    }
    out.merge(*one);
  }
  return out;
}

velkan::BattleSimSummary mergePairings(const std::vector<std::optional<velkan::BattleSimSummary>>& pairings,
                                       const std::vector<std::string>& heroNames) {
  velkan::BattleSimSummary out;
  const std::size_t heroes = heroNames.size();
  out.heroNames = heroNames;
  out.winRates.assign(heroes, std::vector<double>(heroes, 0.0));
  // The check on heroes keeps an empty roster from dividing by zero.
  for (std::size_t k = 0; k < pairings.size() && heroes > 0; ++k) {
    // A failed pairing adds nothing to the totals and its cell stays 0, like that of a pairing
    // without fights.
    if (!pairings[k]) continue;
    const velkan::BattleSimSummary& p = *pairings[k];
    out.merge(p);
    // Rows are player 1's hero, columns player 2's. The cast avoids integer division: 10 wins in
    // 25 fights give 0.4, not 0.
    out.winRates[k / heroes][k % heroes] = p.fights > 0 ? static_cast<double>(p.wins[0]) / p.fights : 0.0;
  }
  return out;
}

}  // namespace velkan_sim
