#!/usr/bin/env bash
# The suites that exercise memory and threads, under sanitizers, as CI runs them:
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer over the suites
#               that own memory, parse outside input or cross processes (any
#               report fails the run; scripts/lsan.supp names the system
#               libraries whose own leaks are not ours);
#   build-tsan: ThreadSanitizer over what runs on more than one thread (the ad
#               network's thread, the HTTP client and its test servers, the
#               main-thread queue, the background jobs, the game server's workers).
# Lean builds: -O0 with line tables, assertions on, no benchmarks, unity units
# (VELKAN_UNITY=OFF builds unit by unit), only the targets the suites need.
# Every step fails loudly: a configure or build that fails, or a suite that
# finds no tests, fails the run.
#   scripts/sanitizers.sh            both
#   scripts/sanitizers.sh asan|tsan  one of them
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
# Compile jobs bounded by processors and available memory (scripts/jobs.sh);
# SANITIZER_JOBS=N chooses. Tests: one per processor.
jobs="${SANITIZER_JOBS:-${VELKAN_JOBS:-$(bash scripts/jobs.sh)}}"
test_jobs=$(nproc 2>/dev/null || echo 2)
flags=(-DVELKAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1"
       -DVELKAN_TEST_OPTIMIZE=-O0 -DVELKAN_BUILD_BENCH=OFF "-DVELKAN_UNITY=${VELKAN_UNITY:-ON}")
# The launcher says so when a compiler is killed (scripts/compile_launcher.sh).
launcher="$PWD/scripts/compile_launcher.sh"
if command -v ccache > /dev/null; then
  launcher+=";ccache"
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
fi
flags+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")

asan_suites=(test_engine test_sdk test_fight_sim test_fight_ai test_game_data test_game_network
             test_server test_proof)
tsan_suites=(test_engine test_sdk test_game_ads test_server)

fail() { echo "sanitizers: $*" >&2; exit 1; }

# configure DIR SANITIZERS TARGETS...: velkan_selected builds the TARGETS.
# Every named suite must exist in the configured tree (CMake refuses a
# dependency on a target that does not): a renamed or lost suite fails the
# configure, naming it, instead of being skipped.
configure() {
  local dir=$1 sanitizers=$2; shift 2
  cmake -S . -B "$dir" "${flags[@]}" -DVELKAN_SANITIZE="$sanitizers" "-DVELKAN_BUILD_ONLY=$(IFS=';'; echo "$*")" \
      > "$dir.configure.log" 2>&1 ||
    { tail -n 40 "$dir.configure.log"; fail "configuring $dir failed"; }
}

run_asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan): ${asan_suites[*]}"
  configure build-asan address,undefined "${asan_suites[@]}" velkan-server velkan-load
  # The server programs too: some tests start velkan-server or velkan-load as a
  # child; none of these suites starts the game program, which would add its
  # whole front-end to the build.
  cmake --build build-asan -j "$jobs" --target velkan_selected ||
    fail "building build-asan failed"
  local asan="halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:detect_leaks=1"
  ASAN_OPTIONS="$asan" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j "$test_jobs" --timeout 600 --no-tests=error \
      -L "$(IFS='|'; echo "${asan_suites[*]}")" ||
    fail "a suite failed under AddressSanitizer/UndefinedBehaviorSanitizer"
}

run_tsan() {
  echo "== ThreadSanitizer (build-tsan): ${tsan_suites[*]}"
  configure build-tsan thread "${tsan_suites[@]}" velkan-server velkan-load
  cmake --build build-tsan -j "$jobs" --target velkan_selected ||
    fail "building build-tsan failed"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  for t in "${tsan_suites[@]}"; do
    local filter="*"
    # test_engine: only what runs on more than one thread.
    [[ $t == test_engine ]] && filter="HttpClient*:MainThreadQueue*:BackgroundJobs*:AppBackgroundJobs*"
    echo "-- $t --gtest_filter=$filter"
    local out
    out=$("build-tsan/tests/$t" --gtest_filter="$filter" --gtest_brief=1 2>&1) ||
      { echo "$out" | tail -n 80; fail "$t failed under ThreadSanitizer"; }
    grep -qE '\[  PASSED  \] [1-9]' <<< "$out" || { echo "$out" | tail -n 20; fail "$t ran no tests"; }
    grep -E '\[  PASSED  \]' <<< "$out"
  done
}

case "$which" in
  asan) run_asan ;;
  tsan) run_tsan ;;
  all) run_asan; run_tsan ;;
  *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
echo "sanitizers: clean"
