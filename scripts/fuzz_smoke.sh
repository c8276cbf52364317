#!/usr/bin/env bash
# Short fuzzing run of every libFuzzer target in fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer, clang-14), as CI runs it:
#   1. every kept regression input in fuzz/regressions/<target>/ runs once;
#   2. each target fuzzes for FUZZ_SECONDS (default 60) from the seed corpus
#      fuzz/corpus/<target>/, growing a working corpus in build-fuzz/work/.
# A crash is written to fuzz/regressions/<target>/ (commit it: it runs in
# step 1 from then on) and the script exits 1. See fuzz/README.md for a
# longer run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
# FUZZ_RUNS=N (with FUZZ_SEED, default 1) runs exactly N inputs per target
# from a fixed seed instead of fuzzing for a time, so the run is the same
# every time (CI); a time-bounded run explores further.
runs="${FUZZ_RUNS:-}"
seed="${FUZZ_SEED:-1}"
if [ -n "$runs" ]; then budget=(-runs="$runs" -seed="$seed"); else budget=(-max_total_time="$seconds"); fi
jobs="${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
build=build-fuzz
# Every target in fuzz/: one fuzz_<name>.cpp each.
targets=()
for entry in fuzz/fuzz_*.cpp; do targets+=("$(basename "$entry" .cpp)"); done

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in "${targets[@]}"; do
  regressions="fuzz/regressions/$target"
  work="$build/work/$target"
  mkdir -p "$regressions" "$work"
  echo "== $target: regression inputs"
  if ! "$build/$target" -runs=0 "$regressions" > "$build/$target.regressions.log" 2>&1; then
    tail -n 40 "$build/$target.regressions.log"
    failed+=("$target (regression input)")
    continue
  fi
  if [ -n "$runs" ]; then echo "== $target: fuzzing $runs inputs from seed $seed"; else echo "== $target: fuzzing for ${seconds}s"; fi
  started=$SECONDS
  if ! "$build/$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$regressions/" "$work" "fuzz/corpus/$target" > "$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    failed+=("$target")
    continue
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$target.log" | sed "s/^/   /"
  echo "   seconds:                        $((SECONDS - started))"
done

if ((${#failed[@]})); then
  echo "fuzz smoke: FAILED: ${failed[*]}; crash inputs are in fuzz/regressions/" >&2
  exit 1
fi
echo "fuzz smoke: all ${#targets[@]} targets clean"
