#!/usr/bin/env bash
# Builds everything (tests and benchmarks included) into build-test/ and runs
# every test through CTest; arguments go to ctest (for example -L unit).
# Built for a quick turnaround: -O1 without debug information, unity units of
# up to 12 sources (a third less compile time on 2 cores; VELKAN_UNITY=OFF
# builds unit by unit), precompiled headers, ccache when it is installed,
# warnings as errors. A configure or build that fails, or a run that finds no
# tests, fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Compile jobs: one per processor and no more than one per ~1.5 GB of available
# memory (scripts/jobs.sh); VELKAN_JOBS=N chooses. Tests: one per processor.
jobs="${VELKAN_JOBS:-$(bash scripts/jobs.sh)}"
test_jobs=$(nproc 2>/dev/null || echo 2)
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g0 -DNDEBUG"
       -DVELKAN_WERROR=ON "-DVELKAN_UNITY=${VELKAN_UNITY:-ON}")
# The launcher says so when a compiler is killed (scripts/compile_launcher.sh).
launcher="$PWD/scripts/compile_launcher.sh"
if command -v ccache > /dev/null; then
  launcher+=";ccache"
  # Paths below the checkout count relative to it, so another clone hits the
  # same cache; precompiled headers are cached too.
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
fi
flags+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
if ! cmake -S . -B build-test "${flags[@]}" > build-test.configure.log 2>&1; then
  tail -n 40 build-test.configure.log
  echo "test: configuring build-test failed" >&2
  exit 1
fi
echo "test: building build-test with $jobs jobs"
cmake --build build-test -j "$jobs" || { echo "test: building build-test failed" >&2; exit 1; }
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$test_jobs" "$@"
