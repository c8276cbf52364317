#!/usr/bin/env bash
# The test suite under sanitizers, as CI runs it:
#   build-asan: every test with AddressSanitizer and UndefinedBehaviorSanitizer
#               (any report fails the run; scripts/lsan.supp names the system
#               libraries whose own leaks are not ours);
#   build-tsan: the threaded parts (the ad network's thread, the HTTP client
#               and its test servers, the main-thread queue) with
#               ThreadSanitizer: test_sdk, test_engine's HTTP and queue tests,
#               test_game_ads.
# Lean builds: -O0 (half the compile time of -O1; the tests stay fast enough)
# with line tables for the reports, assertions on, no benchmarks.
#   scripts/sanitizers.sh            both
#   scripts/sanitizers.sh asan|tsan  one of them
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
jobs="${SANITIZER_JOBS:-$(nproc 2>/dev/null || echo 2)}"
flags=(-DVELKAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1" -DVELKAN_BUILD_BENCH=OFF)

# Test executables the configured tree defines (a folder without tests makes none).
test_targets() {
  cmake --build "$1" --target help | sed -n 's/^\.\.\. \(test_[a-z_0-9]*\).*/\1/p'
}

run_asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
  cmake -S . -B build-asan "${flags[@]}" -DVELKAN_SANITIZE=address,undefined > /dev/null
  # The apps too: some tests start velkan-server or velkan as a child.
  cmake --build build-asan -j "$jobs"
  local asan="halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  local status=0
  ASAN_OPTIONS="detect_leaks=1:$asan" ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 \
      -E '^WindowTest\.' || status=1
  # The window tests run the game in a real window: the X and GL drivers SDL
  # loads and unloads again leave leaks that cannot even be named, so leak
  # checking is off there (every other check stays on).
  ASAN_OPTIONS="detect_leaks=0:$asan" ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 \
      -R '^WindowTest\.' --no-tests=ignore || status=1
  return $status
}

run_tsan() {
  echo "== ThreadSanitizer (build-tsan)"
  cmake -S . -B build-tsan "${flags[@]}" -DVELKAN_SANITIZE=thread > /dev/null
  local available
  available=$(test_targets build-tsan)
  local targets=()
  for t in test_sdk test_engine test_game_ads; do
    if grep -qx "$t" <<< "$available"; then targets+=("$t"); fi
  done
  cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  local status=0
  for t in "${targets[@]}"; do
    local filter="*"
    # test_engine: only what runs on more than one thread.
    [[ $t == test_engine ]] && filter="HttpClient*:MainThreadQueue*"
    echo "-- $t --gtest_filter=$filter"
    "build-tsan/tests/$t" --gtest_filter="$filter" --gtest_brief=1 || status=1
  done
  return $status
}

case "$which" in
  asan) run_asan ;;
  tsan) run_tsan ;;
  all)
    status=0
    run_asan || status=1
    run_tsan || status=1
    exit $status
    ;;
  *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
