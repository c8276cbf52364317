#!/usr/bin/env bash
# The browser build's figures against an empty SDL page (build-web/floor)
# measured in the same run, in Debian's chromium at a phone's page: the
# download, the first frame after opening and a fight frame's cost (p50 and
# p99), each the median of WEB_BENCH_RUNS runs (5 by default). Writes the
# "Browser build" section of BENCHMARKS.md. Needs build-web (scripts/web.sh)
# and the native velkan-server in build-test or build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${WEB_BENCH_RUNS:-5}
server=build-test/bin/velkan-server
[ -x "$server" ] || server=build/bin/velkan-server
[ -x "$server" ] || { echo "web-bench: no velkan-server built" >&2; exit 1; }
[ -s build-web/velkan.wasm ] && [ -s build-web/floor/index.html ] || { echo "web-bench: run scripts/web.sh first" >&2; exit 1; }
(cd web/browser && npm ci --no-audit --no-fund --silent)
work=$(mktemp -d)
"$server" --port 0 --db "$work/server.db" --web build-web > "$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; exit 1; }
load=$(cut -d' ' -f1-3 /proc/loadavg)
json=$(cd web/browser && node bench.mjs --url "http://127.0.0.1:$port" --build ../../build-web --runs "$runs")
echo "$json"
python3 - "$json" "$load" "$(nproc)" <<'PY'
import json, re, sys
r = json.loads(sys.argv[1]); load = sys.argv[2]; cpus = sys.argv[3]
def row(name, figure, floor, unit, goal_text, ok):
    ratio = figure / floor if floor else float('inf')
    return f"| {name} | {figure:.2f} {unit} | {floor:.2f} {unit} | {r['runs']} | {ratio:.2f}x | {goal_text} | {'met' if ok else 'missed'} |"
mb = r['download_gzip_bytes'] / 1e6
lines = [
    '<!-- browser-build: written by scripts/web_bench.sh -->',
    '## Browser build',
    '',
    f"Headless chromium at 844x390, device scale 3, touch; floor: an empty SDL page on the same canvas and renderer, same run; medians of {r['runs']} runs; load average {load} on {cpus} processors.",
    '',
    '| Figure | Value | Floor | Runs | Ratio | Goal | |',
    '|---|---|---|---|---|---|---|',
    f"| Download: page, js, wasm and data, gzipped | {mb:.2f} MB | - | 1 | - | at most 8 MB | {'met' if mb <= 8 else 'missed'} |",
    row('First frame after opening (game: first main-menu frame)', r['first_frame_ms']['game'], r['first_frame_ms']['floor'], 'ms',
        'within 3000 ms', r['first_frame_ms']['game'] <= 3000),
    row('Fight frame p50 (default preset)', r['frame_p50_ms']['game'], r['frame_p50_ms']['floor'], 'ms', 'at most 3x', r['frame_p50_ms']['game'] <= 3 * r['frame_p50_ms']['floor']),
    row('Fight frame p99 (default preset)', r['frame_p99_ms']['game'], r['frame_p99_ms']['floor'], 'ms', 'at most 3x', r['frame_p99_ms']['game'] <= 3 * r['frame_p99_ms']['floor']),
    '<!-- /browser-build -->',
]
text = open('BENCHMARKS.md').read()
block = '\n'.join(lines)
if '<!-- browser-build' in text:
    text = re.sub(r'<!-- browser-build.*?<!-- /browser-build -->', block, text, flags=re.S)
else:
    text = text.rstrip('\n') + '\n\n' + block + '\n'
open('BENCHMARKS.md', 'w').write(text)
print(block)
PY
