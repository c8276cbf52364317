#!/usr/bin/env bash
# Line and function coverage of the code by the test suite:
#   1. builds everything but the benchmarks into build-coverage/ with gcov
#      instrumentation (-O0 --coverage, its own build folder);
#   2. runs every test through CTest (arguments go to ctest, e.g. -L unit;
#      a failing test is reported, the summary is still written);
#   3. reads gcov's JSON report of every object file and writes, per folder of
#      src/, server/ and apps/, the lines and functions run at least once and
#      the branches taken at least once (not counting the paths exceptions take):
#      coverage/summary.txt (also printed), coverage/files.txt (per file) and
#      coverage/uncovered.txt (by file: every function never run, every run of
#      lines never run and every line that ran with a branch never taken).
# A fresh run starts from zero counts. VELKAN_JOBS=N chooses the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${VELKAN_JOBS:-$(bash scripts/jobs.sh)}"
test_jobs=$(nproc 2>/dev/null || echo 2)
build=build-coverage
out=coverage
flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g0" "-DCMAKE_CXX_FLAGS=--coverage"
       "-DCMAKE_EXE_LINKER_FLAGS=--coverage" "-DCMAKE_SHARED_LINKER_FLAGS=--coverage"
       -DVELKAN_BUILD_BENCH=OFF -DVELKAN_UNITY=ON)
if command -v ccache > /dev/null; then
  export CCACHE_BASEDIR="$PWD"
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if ! cmake -S . -B "$build" "${flags[@]}" > "$build.configure.log" 2>&1; then
  tail -n 40 "$build.configure.log"
  echo "coverage: configuring $build failed" >&2
  exit 1
fi
echo "coverage: building $build with $jobs jobs"
cmake --build "$build" -j "$jobs" > "$build.build.log" 2>&1 || {
  tail -n 40 "$build.build.log"
  echo "coverage: building $build failed" >&2
  exit 1
}
find "$build" -name '*.gcda' -delete
tests_ok=0
ctest --test-dir "$build" --no-tests=error -j "$test_jobs" "$@" > "$build.ctest.log" 2>&1 || tests_ok=$?
tail -n 3 "$build.ctest.log"

mkdir -p "$out"
# gcov's JSON report of every object file, written beside it (run in the
# object's folder, where it finds the .gcno beside the .gcda).
find "$PWD/$build" -name '*.gcov.json.gz' -delete
find "$PWD/$build" -name '*.gcda' -print0 |
  xargs -0 -P "$test_jobs" -n 16 sh -c 'for f; do (cd "$(dirname "$f")" && gcov --json-format --branch-probabilities "$f" > /dev/null); done' sh \
  2> "$build/gcov.log" || { tail -n 20 "$build/gcov.log"; echo "coverage: gcov failed" >&2; exit 1; }

python3 - "$PWD" "$build" "$out" <<'EOF'
import glob, gzip, json, os, sys
from collections import defaultdict

root, build, out = sys.argv[1], sys.argv[2], sys.argv[3]
tops = ("src/", "server/", "apps/")
lines = defaultdict(dict)      # file -> line -> runs (a line run by any unit is run)
functions = defaultdict(dict)  # file -> (line, name) -> runs
branches = defaultdict(dict)   # file -> (line, index) -> times taken (the paths of exceptions left out)
for report in glob.glob(os.path.join(build, "**", "*.gcov.json.gz"), recursive=True):
    with gzip.open(report, "rt", encoding="utf-8", errors="replace") as g:
        doc = json.load(g)
    for f in doc.get("files", []):
        path = f["file"]
        if not os.path.isabs(path):
            path = os.path.join(doc.get("current_working_directory", root), path)
        rel = os.path.relpath(os.path.normpath(path), root)
        if not rel.startswith(tops):
            continue
        for line in f.get("lines", []):
            n = line["line_number"]
            lines[rel][n] = max(lines[rel].get(n, 0), line["count"])
            taken = [b["count"] for b in line.get("branches", []) if not b.get("throw")]
            for i, count in enumerate(taken):
                branches[rel][(n, i)] = max(branches[rel].get((n, i), 0), count)
        for fn in f.get("functions", []):
            key = (fn["start_line"], fn.get("demangled_name", fn["name"]))
            functions[rel][key] = max(functions[rel].get(key, 0), fn["execution_count"])

def pct(done, total):
    return f"{100.0 * done / total:5.1f}%" if total else "    -"

def row(name, l_done, l_total, f_done, f_total, b_done, b_total):
    return (f"{name:<44} {pct(l_done, l_total)} {l_done:>6}/{l_total:<6} {pct(f_done, f_total)} {f_done:>5}/{f_total:<5}"
            f" {pct(b_done, b_total)} {b_done:>6}/{b_total:<6}")

def figures(files):
    def share(table):
        return sum(sum(1 for c in table[f].values() if c > 0) for f in files), sum(len(table[f]) for f in files)
    return (*share(lines), *share(functions), *share(branches))

header = f"{'folder':<44} {'lines':>20} {'functions':>18} {'branches':>20}"
folders = defaultdict(list)
for f in lines:
    folders[os.path.dirname(f)].append(f)
summary = [header] + [row(d, *figures(fs)) for d, fs in sorted(folders.items())]
summary.append(row("all", *figures(list(lines))))
with open(os.path.join(out, "summary.txt"), "w") as s:
    s.write("\n".join(summary) + "\n")
with open(os.path.join(out, "files.txt"), "w") as s:
    s.write(header.replace("folder", "file  ") + "\n")
    for f in sorted(lines):
        s.write(row(f, *figures([f])) + "\n")
def ranges(numbers):
    spans, start, last = [], None, None
    for n in numbers:
        if start is not None and n == last + 1:
            last = n
            continue
        if start is not None:
            spans.append((start, last))
        start = last = n
    if start is not None:
        spans.append((start, last))
    return spans

with open(os.path.join(out, "uncovered.txt"), "w") as s:
    for f in sorted(lines):
        for (line, name), runs in sorted(functions[f].items()):
            if runs == 0:
                s.write(f"{f}:{line}: function never run: {name}\n")
        # Runs of instrumented lines never run (lines between them that hold
        # no code join a run).
        missed = sorted(n for n, c in lines[f].items() if c == 0)
        code = sorted(lines[f])
        joined = []
        for a, b in ranges(missed):
            if joined and all(lines[f].get(n, 0) == 0 for n in code if joined[-1][1] < n < a):
                joined[-1] = (joined[-1][0], b)
            else:
                joined.append((a, b))
        for a, b in joined:
            count = sum(1 for n in missed if a <= n <= b)
            s.write(f"{f}:{a}-{b}: {count} line(s) never run\n")
        # Lines that ran with a way out never taken.
        per_line = defaultdict(list)
        for (n, i), taken in branches[f].items():
            per_line[n].append(taken)
        for n in sorted(per_line):
            never = sum(1 for t in per_line[n] if t == 0)
            if never and lines[f].get(n, 0) > 0:
                s.write(f"{f}:{n}: {never} of {len(per_line[n])} branch(es) never taken\n")
print("\n".join(summary))
EOF
echo "coverage: $out/summary.txt, $out/files.txt (per file), $out/uncovered.txt (what never ran)"
if [ "$tests_ok" -ne 0 ]; then
  echo "coverage: some tests failed (see $build.ctest.log); their coverage is counted as run" >&2
  exit 1
fi
