#!/usr/bin/env bash
# The same fight on every compiler: builds velkan-sim and the simulation
# suite with clang-14 into build-clang/ (-O1 without debug information,
# ccache, warnings as errors, only these targets), runs the suite there (its
# table of seeded AI fights holds the checksums the GCC build of
# scripts/test.sh checks too) and compares the clang build's
# `velkan-sim --seeded-fights` with that table. A difference means a result
# depends on what C++ leaves to the compiler (the order of a call's
# arguments, say).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${VELKAN_JOBS:-$(bash scripts/jobs.sh)}"
table=tests/fight/sim/test_seeded_fights.cpp
command -v clang++-14 > /dev/null || { echo "clang_check: clang++-14 is not installed (scripts/setup.sh test)" >&2; exit 1; }
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g0 -DNDEBUG"
       -DVELKAN_WERROR=ON "-DVELKAN_UNITY=${VELKAN_UNITY:-ON}" -DVELKAN_BUILD_BENCH=OFF
       "-DVELKAN_BUILD_ONLY=velkan-sim;test_fight_sim")
launcher="$PWD/scripts/compile_launcher.sh"
if command -v ccache > /dev/null; then
  launcher+=";ccache"
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
fi
flags+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
if ! CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang "${flags[@]}" > build-clang.configure.log 2>&1; then
  tail -n 40 build-clang.configure.log
  echo "clang_check: configuring build-clang failed" >&2
  exit 1
fi
echo "clang_check: building velkan-sim and test_fight_sim with clang-14, $jobs jobs"
cmake --build build-clang -j "$jobs" --target velkan_selected ||
  { echo "clang_check: building build-clang failed" >&2; exit 1; }
build-clang/tests/test_fight_sim --gtest_brief=1 ||
  { echo "clang_check: the simulation suite failed in the clang build" >&2; exit 1; }
# The rows of the test's table against what the clang build's velkan-sim prints.
if ! diff <(grep -E '^ +\{[0-9]+, [0-9]+, .*ULL' "$table" | tr -d ' ') \
          <(build-clang/bin/velkan-sim --seeded-fights | tr -d ' '); then
  echo "clang_check: velkan-sim --seeded-fights of the clang build differs from $table (above)" >&2
  exit 1
fi
echo "clang_check: the seeded fights end alike in the clang build"
