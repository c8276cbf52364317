#!/usr/bin/env bash
# The game's resident memory over a long autoplayed run: starts
# `velkan --headless --autoplay MODE --fights N` in a fresh data directory,
# reads /proc/PID/status each time the player has finished EVERY more fights
# (its one "fight_end" line a fight on standard output) and prints the curve.
# After the warm-up fights the resident set must stay within LIMIT_MB;
# the script exits 1 when it grows more (or when the game fails).
#
#   scripts/memory_curve.sh [build/bin/velkan]
#   FIGHTS=1000 EVERY=50 WARMUP=50 LIMIT_MB=2 MODE=story SEED=7 scripts/memory_curve.sh
#
# A fight takes about half a second headless, so 1000 fights take minutes;
# not part of the test run.
set -euo pipefail

velkan="${1:-build/bin/velkan}"
fights="${FIGHTS:-1000}"
every="${EVERY:-50}"
warmup="${WARMUP:-50}"
limit_mb="${LIMIT_MB:-2}"
mode="${MODE:-story}"
seed="${SEED:-7}"
assets="$(cd "$(dirname "$0")/.." && pwd)/assets"

if [[ ! -x "$velkan" ]]; then
  echo "memory_curve: no game at $velkan (build the velkan target first)" >&2
  exit 2
fi
for n in "$fights" "$every" "$warmup"; do
  if ! [[ "$n" =~ ^[1-9][0-9]*$ ]]; then
    echo "memory_curve: FIGHTS, EVERY and WARMUP must be whole numbers from 1, got \"$n\"" >&2
    exit 2
  fi
done

dir="$(mktemp -d -t velkan-memory.XXXXXX)"
cleanup() {
  [[ -n "${pid:-}" ]] && kill "$pid" 2> /dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/out"

# One status figure of the running game, in MB with one decimal.
status_mb() {
  awk -v key="$1:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2> /dev/null || echo "-"
}

"$velkan" --headless --data-dir "$dir/data" --assets "$assets" --seed "$seed" --server http://127.0.0.1:9 \
  --autoplay "$mode" --fights "$fights" > "$dir/out" 2> "$dir/stderr" &
pid=$!

start=$(date +%s)
done_fights=0
baseline=""
highest=""
printf '%8s %10s %10s %10s %8s\n' fights rss_mb anon_mb since_mb seconds
while IFS= read -r line; do
  [[ "$line" == *'"event":"fight_end"'* ]] || continue
  done_fights=$((done_fights + 1))
  ((done_fights == 1 || done_fights % every == 0 || done_fights == fights)) || continue
  rss="$(status_mb VmRSS)"
  anon="$(status_mb RssAnon)"
  [[ "$rss" == "-" ]] && continue
  since="-"
  if ((done_fights >= warmup)); then
    [[ -z "$baseline" ]] && baseline="$rss"
    since="$(awk -v a="$rss" -v b="$baseline" 'BEGIN { printf "%+.1f", a - b }')"
    highest="$(awk -v a="$rss" -v h="${highest:-0}" 'BEGIN { print (a > h ? a : h) }')"
  fi
  printf '%8d %10s %10s %10s %8d\n' "$done_fights" "$rss" "$anon" "$since" $(($(date +%s) - start))
done < "$dir/out"

status=0
wait "$pid" || status=$?
pid=""
if ((status != 0)); then
  echo "memory_curve: the game exited with $status after $done_fights fights; its last lines:" >&2
  tail -n 5 "$dir/stderr" >&2
  exit 1
fi
if [[ -z "$baseline" ]]; then
  echo "memory_curve: only $done_fights fights finished, fewer than the $warmup warm-up fights" >&2
  exit 1
fi
growth="$(awk -v h="$highest" -v b="$baseline" 'BEGIN { printf "%.1f", h - b }')"
echo "growth after fight $warmup: $growth MB over $((done_fights - warmup)) fights (limit $limit_mb MB)"
if awk -v g="$growth" -v l="$limit_mb" 'BEGIN { exit !(g > l) }'; then
  echo "memory_curve: resident memory grew $growth MB, more than $limit_mb MB" >&2
  exit 1
fi
