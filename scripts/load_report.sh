#!/usr/bin/env bash
# The game server's load test, as BENCHMARKS.md reports it: velkan-load's
# simulated players against the cpp-httplib floor, one SQLite server process
# and 1, 2 and 4 server processes on one PostgreSQL (a throwaway cluster in a
# temporary directory, run as "nobody" when this runs as root), at 16, 64 and
# 256 connections, then one SQLite process again with a million rows stored.
# Every run checks that each acknowledged row is stored exactly once. Writes
# its section to bench/results/load.md, which bench_report.sh puts into
# BENCHMARKS.md, and into BENCHMARKS.md at once.
#
# Each server process gets cores of its own, as each would get a machine of
# its own behind a load balancer; PostgreSQL and the players get others, so
# adding processes adds what a process needs and the players never compete
# with what they measure. The floor runs on the first process's cores, and
# four floors on the four processes' cores show what the players can drive.
#   scripts/load_report.sh                      full run (about 4 minutes)
#   LOAD_SECONDS=3 scripts/load_report.sh       shorter runs, noisier
#   LOAD_CONNECTIONS=64 scripts/load_report.sh  only the runs at 64 connections
#   LOAD_ROUNDS=5 scripts/load_report.sh        rounds of every run (default 3); the report gives each
#     run's median round, and each scaling as the median of the rounds' own ratios (the runs of one
#     round follow each other, so they see the same machine)
#   LOAD_SERVER_CORES="0 1 2 3" LOAD_PG_CORES=4-9 LOAD_PLAYER_CORES=10-14 scripts/load_report.sh
#     (the default on 15 or more cores; with fewer nothing is pinned unless asked)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-bench
seconds="${LOAD_SECONDS:-8}"
connection_counts=(${LOAD_CONNECTIONS:-16 64 256})
rounds="${LOAD_ROUNDS:-3}"
jobs="${BENCH_BUILD_JOBS:-3}"
if [[ $(nproc) -ge 15 ]]; then
  server_cores=(${LOAD_SERVER_CORES:-0 1 2 3}); pg_cores="${LOAD_PG_CORES:-4-9}"; player_cores="${LOAD_PLAYER_CORES:-10-14}"
else
  server_cores=(${LOAD_SERVER_CORES:-}); pg_cores="${LOAD_PG_CORES:-}"; player_cores="${LOAD_PLAYER_CORES:-}"
fi
# pin_to CORES: $pinned is the prefix that runs a command on those cores (none: anywhere).
pin_to() { pinned=(); if [[ -n $1 ]]; then pinned=(taskset -c "$1"); fi; }
server_core() { if [[ ${#server_cores[@]} -gt 0 ]]; then echo "${server_cores[$(( $1 % ${#server_cores[@]} ))]}"; fi; }
pin_to "$player_cores"; players=("${pinned[@]}")

cmake -S . -B "$build" -DVELKAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    -DVELKAN_BUILD_BENCH=ON > /dev/null
cmake --build "$build" -j "$jobs" --target velkan-server velkan-load
server="$root/$build/bin/velkan-server"
load="$root/$build/bin/velkan-load"

# Databases and the cluster live here: TMPDIR=/dev/shm measures the servers, not the disk.
work=$(mktemp -d "${TMPDIR:-/tmp}/velkan-load-XXXXXX")
results="$work/results.txt"
pids=()
as_owner=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${pg_ctl:-}" && -d "$work/pg" ]]; then "${as_owner[@]}" "$pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (echo > "/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }
start_servers() {  # count db -> base URLs in $urls, pids in $run_pids
  urls=(); run_pids=()
  for i in $(seq 0 $(( $1 - 1 ))); do
    local port; port=$(free_port)
    pin_to "$(server_core "$i")"
    "${pinned[@]}" "$server" --port "$port" --db "$2" > "$work/server-$port.log" 2>&1 &
    run_pids+=($!); pids+=($!)
    wait_port "$port"
    urls+=(--server "http://127.0.0.1:$port")
  done
}
stop_servers() { for pid in "${run_pids[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null || true; done; }

# PostgreSQL: initdb and pg_ctl from PATH or Debian's versioned folder.
pg_bin=$(dirname "$(readlink -f "$(command -v initdb 2>/dev/null || ls -d /usr/lib/postgresql/*/bin/initdb | sort -V | tail -1)")")
pg_ctl="$pg_bin/pg_ctl"
if [[ $(id -u) -eq 0 ]]; then chown nobody "$work"; as_owner=(runuser -u nobody --); fi
"${as_owner[@]}" "$pg_bin/initdb" -D "$work/pg" -U velkan --auth=trust --no-sync > "$work/initdb.log"
pg_port=$(free_port)
# Commits as PostgreSQL makes them by default: flushed before the reply
# (concurrent commits share a flush), so no acknowledged row can be lost.
pin_to "$pg_cores"
"${pinned[@]}" "${as_owner[@]}" "$pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o \
  "-p $pg_port -k $work -c listen_addresses=127.0.0.1 -c max_connections=600 -c shared_buffers=256MB" start > /dev/null
# A fresh database per run: new_pg NAME prints its URI.
# The processor time (s) of every PostgreSQL process so far: the postmaster and its children.
pg_cpu() {
  local master; master=$(head -1 "$work/pg/postmaster.pid")
  python3 - "$master" <<'PY'
import os, sys
master, total = sys.argv[1], 0
for pid in os.listdir('/proc'):
    if not pid.isdigit(): continue
    try: fields = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
    except OSError: continue
    if pid == master or fields[1] == master: total += int(fields[11]) + int(fields[12])
print(f"{total / os.sysconf('SC_CLK_TCK'):.2f}")
PY
}
new_pg() { "$pg_bin/psql" -q -h 127.0.0.1 -p "$pg_port" -U velkan -d postgres -c "CREATE DATABASE $1" >/dev/null; echo "postgresql://velkan@127.0.0.1:$pg_port/$1"; }

# The million-row database is filled first, so that it runs right after the
# empty one at 64 connections: the two are compared, and the machine changes less between them.
full_db="$work/sqlite-full.db"
"$load" prefill --db "$full_db" --rows 1000000

for c in "${connection_counts[@]}"; do
  for round in $(seq "$rounds"); do
    echo "== $c connections, round $round"
    port=$(free_port)
    pin_to "$(server_core 0)"
    "${pinned[@]}" "$load" floor --port "$port" --threads "$c" > /dev/null 2>&1 & floor_pid=$!; pids+=($floor_pid)
    wait_port "$port"
    "${players[@]}" "$load" run --server "http://127.0.0.1:$port" --connections "$c" --seconds "$seconds" --label "floor" | sed "s/\$/ round=$round/" | tee -a "$results"
    kill "$floor_pid"; wait "$floor_pid" 2>/dev/null || true
    # Four floors on the four processes' cores: what the players can drive at all.
    floor_urls=(); floor_pids=()
    for i in 0 1 2 3; do
      port=$(free_port); pin_to "$(server_core "$i")"
      "${pinned[@]}" "$load" floor --port "$port" --threads "$c" > /dev/null 2>&1 & floor_pids+=($!); pids+=($!)
      wait_port "$port"; floor_urls+=(--server "http://127.0.0.1:$port")
    done
    "${players[@]}" "$load" run "${floor_urls[@]}" --connections "$c" --seconds "$seconds" --label "floor-4" | sed "s/\$/ round=$round/" | tee -a "$results"
    for pid in "${floor_pids[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null || true; done
    db="$work/sqlite-$c.db"
    start_servers 1 "$db"
    "${players[@]}" "$load" run "${urls[@]}" --connections "$c" --seconds "$seconds" --check-db "$db" --label "sqlite-1" | sed "s/\$/ round=$round/" | tee -a "$results"
    stop_servers
    rm -f "$db" "$db-wal" "$db-shm"
    if [[ $c -eq 64 && $round -eq 1 ]]; then
      start_servers 1 "$full_db"
      "${players[@]}" "$load" run "${urls[@]}" --connections 64 --seconds "$seconds" --check-db "$full_db" --label "sqlite-1-full" | sed "s/\$/ round=$round/" | tee -a "$results"
      stop_servers
    fi
    for n in 1 2 4; do
      uri=$(new_pg "load_${c}_${n}_$round")
      start_servers "$n" "$uri"
      cpu_before=$(pg_cpu)
      line=$("${players[@]}" "$load" run "${urls[@]}" --connections "$c" --seconds "$seconds" --check-db "$uri" --label "postgres-$n")
      echo "$line pg_cpu_s=$(python3 -c "print(f'{$(pg_cpu) - $cpu_before:.2f}')") round=$round" | tee -a "$results"
      stop_servers
    done
  done
done
fs=$(df -T "$work" | awk 'NR==2 {print $2}')
if [[ ${#server_cores[@]} -gt 0 ]]; then
  layout="server processes on cores ${server_cores[*]} (one set each, the floor on the first), PostgreSQL on ${pg_cores:-any core}, the players on ${player_cores:-any core}"
else
  layout="nothing pinned to cores"
fi
mkdir -p bench/results
python3 - "$results" bench/results/load.md BENCHMARKS.md "$seconds" "$fs" "$layout" <<'PY'
import sys, re, datetime, os
results, section_file, target, seconds, fs, layout = sys.argv[1:7]
runs = []
for line in open(results):
    if line.startswith('label='):
        runs.append(dict(kv.split('=', 1) for kv in line.split()))
f = lambda r, k: float(r[k])
def rounds_of(label, c):
    return sorted((r for r in runs if r['label'] == label and r['connections'] == str(c)), key=lambda r: f(r, 'rps'))
def get(label, c):  # the run of the median round, by req/s
    rs = rounds_of(label, c)
    return rs[len(rs) // 2] if rs else None
def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None
def scaling(c, label1, label4):  # the median over the rounds of each round's own 4-against-1 ratio
    one = {r['round']: f(r, 'rps') for r in runs if r['label'] == label1 and r['connections'] == str(c)}
    four = {r['round']: f(r, 'rps') for r in runs if r['label'] == label4 and r['connections'] == str(c)}
    return median([four[k] / one[k] for k in one if k in four])
names = {'floor': 'cpp-httplib floor (stores nothing)', 'floor-4': 'cpp-httplib floor, 4 processes',
         'sqlite-1': 'SQLite, 1 process',
         'postgres-1': 'PostgreSQL, 1 process', 'postgres-2': 'PostgreSQL, 2 processes',
         'postgres-4': 'PostgreSQL, 4 processes', 'sqlite-1-full': 'SQLite, 1 process, 1,000,000 rows stored'}
L = ['<!-- velkan-load -->', '## Game server under load', '',
     f'Generated by `scripts/load_report.sh` on {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC ({os.cpu_count()} CPUs, '
     f'load average {os.getloadavg()[0]:.1f} at the end; the machine is shared, so the floor is measured in the same run). '
     f'`velkan-load run`: each connection is one simulated player on a keep-alive connection that logs in, then repeats '
     f'ledger row, attempt, ledger row, time, snapshot, ledger row, attempt, time for {seconds} s; write requests are the '
     f'rows and snapshots. Every run checked afterwards that each acknowledged row is stored exactly once under its id. '
     f'Each run was made in {max(len(rounds_of("floor", c)) for c in (16, 64, 256))} rounds, its rounds one after '
     f'another; a row gives the round with the median req/s. '
     f'SQLite runs in WAL mode with synchronous=NORMAL; PostgreSQL with its default synchronous_commit=on (each '
     f'acknowledged row flushed before the reply). Both keep their files on a {fs} file system here. Cores: {layout}; '
     f'other work on the machine was not stopped.', '',
     '| Server | Connections | req/s | write req/s | p50 ms | p99 ms | write p99 ms | errors | rows acknowledged | wrong rows | req/s vs floor |',
     '|---|---|---|---|---|---|---|---|---|---|---|']
for c in (16, 64, 256):
    floor = get('floor', c)
    for label in ('floor', 'floor-4', 'sqlite-1', 'sqlite-1-full', 'postgres-1', 'postgres-2', 'postgres-4'):
        r = get(label, c)
        if not r: continue
        ratio = f"{f(r,'rps')/f(floor,'rps'):.2f}" if floor else ''
        rows = r['acked_rows'] if r['checked'] == 'yes' else '-'
        wrong = r['wrong_rows'] if r['checked'] == 'yes' else '-'
        L.append(f"| {names[label]} | {c} | {f(r,'rps'):.0f} | {f(r,'write_rps'):.0f} | {r['p50_ms']} | {r['p99_ms']} | "
                 f"{r['write_p99_ms']} | {r['errors']} | {rows} | {wrong} | {ratio} |")
def cpu_per_write(r):  # PostgreSQL's processor time per write request, in microseconds
    writes = f(r, 'write_rps') * f(r, 'seconds')
    return f"{f(r, 'pg_cpu_s') * 1e6 / writes:.0f}" if 'pg_cpu_s' in r and writes > 0 else '-'
L += ['', 'PostgreSQL as processes are added (write req/s, the ratio to one process, and the processor time of all '
      'PostgreSQL processes over the run divided by the write requests), beside the floor: the same 4-against-1 '
      'ratio of the floor server (req/s of four floor processes against one, on the same cores), and PostgreSQL\'s '
      'ratio as a fraction of it. The two 4-against-1 ratios are in req/s, each the median of its rounds\' own ratios:', '',
      '| Connections | 1 process | 2 processes | 4 processes | x with 2 | x with 4 | DB CPU us/write (1, 2, 4) | '
      'floor x with 4 | PostgreSQL x / floor x |', '|---|---|---|---|---|---|---|---|---|']
for c in (16, 64, 256):
    p = [get(f'postgres-{n}', c) for n in (1, 2, 4)]
    if not all(p): continue
    w = [f(r, 'write_rps') for r in p]
    floor_x, pg_x = scaling(c, 'floor', 'floor-4'), scaling(c, 'postgres-1', 'postgres-4')
    L.append(f'| {c} | {w[0]:.0f} | {w[1]:.0f} | {w[2]:.0f} | {w[1]/w[0]:.2f} | {w[2]/w[0]:.2f} | '
             f'{", ".join(cpu_per_write(r) for r in p)} | {f"{floor_x:.2f}" if floor_x else "-"} | '
             f'{f"{pg_x/floor_x:.2f}" if floor_x else "-"} |')
goals = []
s64, full, p1, p4 = get('sqlite-1', 64), get('sqlite-1-full', 64), get('postgres-1', 64), get('postgres-4', 64)
def goal(text, measured, aim, ok):
    goals.append(f'| {text} | {measured} | {aim} | {"met" if ok else "MISSED"} |')
if s64:
    goal('SQLite, 1 process, 64 connections: write req/s', f"{f(s64,'write_rps'):.0f}", '>= 5000', f(s64,'write_rps') >= 5000)
    goal('... its write p99', f"{s64['write_p99_ms']} ms", '< 20 ms', f(s64,'write_p99_ms') < 20)
if s64 and full:
    # Against the empty database's run of the same round, made right before it.
    s64 = next((r for r in runs if r['label'] == 'sqlite-1' and r['connections'] == '64' and r.get('round') == full.get('round')), s64)
    ratio = f(full, 'write_rps') / f(s64, 'write_rps')
    goal('... with 1,000,000 rows stored: write req/s against the empty database', f"{f(full,'write_rps'):.0f} ({ratio:.2f} x)", '>= 0.9 x (flat)', ratio >= 0.9)
    goal('... with 1,000,000 rows stored: write p99', f"{full['write_p99_ms']} ms", '< 20 ms', f(full,'write_p99_ms') < 20)
pg_x, floor_x = scaling(64, 'postgres-1', 'postgres-4'), scaling(64, 'floor', 'floor-4')
if pg_x and floor_x:
    goal('PostgreSQL, 4 processes against 1, 64 connections: req/s, against the floor\'s own 4-against-1',
         f'{pg_x:.2f} x against {floor_x:.2f} x ({pg_x/floor_x:.2f})', '>= 0.8 of the floor\'s', pg_x >= 0.8 * floor_x)
wrong = sum(int(r['wrong_rows']) for r in runs)
goal('Acknowledged rows not stored exactly once, all runs', str(wrong), '0', wrong == 0)
L += ['', '| Goal | Measured | Aim | |', '|---|---|---|---|'] + goals + ['<!-- /velkan-load -->', '']
section = '\n'.join(L)
open(section_file, 'w').write(section)
# BENCHMARKS.md at once too (bench_report.sh includes the section file when it writes it).
text = open(target).read() if os.path.exists(target) else '# Benchmarks\n'
if '<!-- velkan-load -->' in text:
    text = re.sub(r'<!-- velkan-load -->.*?<!-- /velkan-load -->\n?', lambda m: section, text, flags=re.S)
else:
    text = text.rstrip('\n') + '\n\n' + section
open(target, 'w').write(text)
print(section)
PY
