#!/usr/bin/env bash
# The game's memory over a long autoplayed run: starts
# `velkan --headless --autoplay MODE --fights N` in a fresh data directory,
# reads /proc/PID/status each time the player has finished EVERY more fights
# (its one "fight_end" line a fight on standard output) and prints the curve
# of the resident set and of the process's own anonymous memory (what a leak
# grows; the resident set also moves with the page cache of mapped files).
# After the warm-up fights the resident set must stay within LIMIT_MB of
# its first reading and the anonymous memory within ANON_LIMIT_MB; the
# script exits 1 when either grows more (or when the game fails).
#
#   scripts/memory_curve.sh [build/bin/velkan]
#   FIGHTS=2000 EVERY=100 WARMUP=100 LIMIT_MB=2 ANON_LIMIT_MB=0.5 MODE=story SEED=7 scripts/memory_curve.sh
#
# A fight takes some 30 ms of processor time headless, so 2000 fights take a
# minute or two; not part of the test run.
set -euo pipefail

velkan="${1:-build/bin/velkan}"
fights="${FIGHTS:-2000}"
every="${EVERY:-100}"
warmup="${WARMUP:-100}"
limit_mb="${LIMIT_MB:-2}"
anon_limit_mb="${ANON_LIMIT_MB:-0.5}"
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

# One status figure of the running game, in MB with $2 decimals (default 1).
status_mb() {
  awk -v key="$1:" -v d="${2:-1}" '$1 == key { printf "%.*f", d, $2 / 1024 }' "/proc/$pid/status" 2> /dev/null || echo "-"
}

"$velkan" --headless --data-dir "$dir/data" --assets "$assets" --seed "$seed" --server http://127.0.0.1:9 \
  --autoplay "$mode" --fights "$fights" > "$dir/out" 2> "$dir/stderr" &
pid=$!

start=$(date +%s)
done_fights=0
baseline=""
highest=""
anon_baseline=""
anon_highest=""
printf '%8s %10s %10s %10s %10s %8s\n' fights rss_mb anon_mb since_mb anon_since seconds
while IFS= read -r line; do
  [[ "$line" == *'"event":"fight_end"'* ]] || continue
  done_fights=$((done_fights + 1))
  ((done_fights == 1 || done_fights % every == 0 || done_fights == fights)) || continue
  rss="$(status_mb VmRSS)"
  anon="$(status_mb RssAnon 2)"
  [[ "$rss" == "-" ]] && continue
  since="-"
  anon_since="-"
  if ((done_fights >= warmup)); then
    [[ -z "$baseline" ]] && baseline="$rss" && anon_baseline="$anon"
    since="$(awk -v a="$rss" -v b="$baseline" 'BEGIN { printf "%+.1f", a - b }')"
    anon_since="$(awk -v a="$anon" -v b="$anon_baseline" 'BEGIN { printf "%+.2f", a - b }')"
    highest="$(awk -v a="$rss" -v h="${highest:-0}" 'BEGIN { print (a > h ? a : h) }')"
    anon_highest="$(awk -v a="$anon" -v h="${anon_highest:-0}" 'BEGIN { print (a > h ? a : h) }')"
  fi
  printf '%8d %10s %10s %10s %10s %8d\n' "$done_fights" "$rss" "$anon" "$since" "$anon_since" $(($(date +%s) - start))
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
anon_growth="$(awk -v h="$anon_highest" -v b="$anon_baseline" 'BEGIN { printf "%.2f", h - b }')"
echo "growth after fight $warmup over $((done_fights - warmup)) fights: resident $growth MB (limit $limit_mb MB)," \
  "anonymous $anon_growth MB (limit $anon_limit_mb MB)"
failed=0
if awk -v g="$growth" -v l="$limit_mb" 'BEGIN { exit !(g > l) }'; then
  echo "memory_curve: resident memory grew $growth MB, more than $limit_mb MB" >&2
  failed=1
fi
if awk -v g="$anon_growth" -v l="$anon_limit_mb" 'BEGIN { exit !(g > l) }'; then
  echo "memory_curve: anonymous memory grew $anon_growth MB, more than $anon_limit_mb MB" >&2
  failed=1
fi
exit "$failed"
