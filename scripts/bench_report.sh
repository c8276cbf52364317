#!/usr/bin/env bash
# Runs every benchmark in bench/ one after another in one run (optimised build
# in build-bench), plus the hostile-server proof tests for the longest frame
# spent with a misbehaving server, then prints each measure against its goal
# and writes BENCHMARKS.md.
#   scripts/bench_report.sh               full run
#   BENCH_MIN_TIME=0.05 scripts/bench_report.sh   quicker, noisier
#   BENCH_REPORT_ONLY=1 scripts/bench_report.sh   BENCHMARKS.md again from the last run's results
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
jobs="${BENCH_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
min_time="${BENCH_MIN_TIME:-0.5}"
out="$build/bench-results"

# -O2: g++ 12 at -O3 reports a false -Werror=restrict inside std::string.
if [[ "${BENCH_REPORT_ONLY:-0}" != 1 ]]; then
cmake -S . -B "$build" -DVELKAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    -DVELKAN_BUILD_BENCH=ON > /dev/null
benches=()
for src in bench/*.cpp; do benches+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$jobs" --target "${benches[@]}" test_proof

rm -rf "$out"
mkdir -p "$out"
for bench in "${benches[@]}"; do
  echo "== $bench"
  runner=()
  # The front-end's frame is measured in a window: a virtual display when there is no real one.
  if [[ $bench == bench_frontend* && -z "${DISPLAY:-}" ]] && command -v xvfb-run > /dev/null; then
    runner=(xvfb-run -a)
  fi
  "${runner[@]}" "$build/bench/$bench" --benchmark_min_time="$min_time" --benchmark_format=console \
      --benchmark_out="$out/$bench.json" --benchmark_out_format=json 2> "$out/$bench.stderr" || {
    echo "   $bench failed (see $out/$bench.stderr)"; echo '{"failed": true}' > "$out/$bench.json"; }
done
echo "== hostile servers (test_proof)"
"$build/tests/test_proof" --gtest_filter='Table/HostileServers.*' 2>/dev/null | grep '^\[ proof \] hostile' \
  > "$out/hostile.txt" || true
fi

python3 - "$out" BENCHMARKS.md <<'PY'
import json, os, platform, subprocess, sys, datetime

out, target = sys.argv[1], sys.argv[2]
results, failed = {}, []
for name in sorted(os.listdir(out)):
    if not name.endswith('.json'):
        continue
    data = json.load(open(os.path.join(out, name)))
    if data.get('failed'):
        failed.append(name[:-5])
        continue
    results[name[:-5]] = {b['name']: b for b in data.get('benchmarks', []) if b.get('run_type', 'iteration') == 'iteration'}

TO_MS = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}

def find(bench, name):
    entries = results.get(bench, {})
    if name in entries:
        return entries[name]
    # A benchmark with fixed iterations carries them in its name ("BM_X/iterations:600").
    for full, b in entries.items():
        if full.split('/')[0] == name:
            return b
    return None

def ms(bench, name):
    b = find(bench, name)
    return None if b is None else b['real_time'] * TO_MS[b['time_unit']]

def counter(bench, name, key):
    b = find(bench, name)
    return None if b is None or key not in b else b[key]

def fmt_ms(v):
    if v is None:
        return 'not measured'
    if v < 0.01:
        return f'{v * 1e3:.2f} us'
    if v < 1:
        return f'{v * 1e3:.0f} us'
    return f'{v:.2f} ms'

rows = []  # (measure, value text, goal text, ratio, verdict)
def goal_row(measure, value_ms, goal_ms, goal_text, value_text=None):
    if value_ms is None:
        rows.append((measure, 'not measured', goal_text, '-', '-'))
        return
    ratio = value_ms / goal_ms
    rows.append((measure, value_text or fmt_ms(value_ms), goal_text, f'{ratio:.3f}', 'met' if ratio <= 1 else 'MISSED'))

goal_row('Fixed step, both fuzzy AIs, projectiles in flight', ms('bench_fight_step', 'BM_FightStepWithFuzzyAis'), 0.010, '< 10 us')
goal_row('Whole fight through the battle scene (10 fights, per fight)',
         counter('bench_battle_sim', 'BM_SimFights/10/iterations:1', 'ms_per_fight'), 100.0, '< 100 ms')
goal_row('Whole bare fight (simulation only)', ms('bench_fight_step', 'BM_WholeBareFight'), 100.0, '< 100 ms')
ratio = counter('bench_data_currency', 'BM_AddGemVsBare', 'ratio')
if ratio is None:
    rows.append(('Currency change against the bare SQLite transaction', 'not measured', '<= 1.25 x', '-', '-'))
else:
    rows.append(('Currency change against the bare SQLite transaction',
                 f"{counter('bench_data_currency', 'BM_AddGemVsBare', 'addgem_us'):.1f} us vs {counter('bench_data_currency', 'BM_AddGemVsBare', 'bare_us'):.1f} us",
                 '<= 1.25 x', f'{ratio / 1.25:.3f}', 'met' if ratio <= 1.25 else 'MISSED'))
cold = ms('bench_cold_start', 'BM_ColdStartToMainMenu')
goal_row('Cold start to the first main-menu frame (headless, fresh data directory)', cold, 100.0, '< 100 ms')
goal_row('... against the 400 ms phones ask of a launch to its first frame', cold, 400.0, '< 400 ms')
goal_row('Headless frame over 1000 idle components', ms('bench_engine_frame', 'BM_EmptyFrame1000Components/1000'), 1000 / 60.0,
         '< 16.7 ms (one 60 Hz frame)')

p50 = counter('bench_frontend_frame', 'BM_FightFrame/1/iterations:600', 'p50_ms')
p99 = counter('bench_frontend_frame', 'BM_FightFrame/1/iterations:600', 'p99_ms')
windowed = counter('bench_frontend_frame', 'BM_FightFrame', 'windowed')
where = 'in a window' if windowed else 'off-screen, no display'
goal_row(f'Fight frame drawn by the front-end ({where}), 99th percentile', p99, 4.0, '< 4 ms of the 16.7 ms frame')
goal_row(f'Fight frame drawn by the front-end ({where}), median', p50, 4.0, '< 4 ms of the 16.7 ms frame')
front_peak_mb = counter('bench_frontend_frame', 'BM_FightFrame/1/iterations:600', 'peak_rss_mb')
goal_row(f'Peak memory of the front-end ({where})', front_peak_mb, 100.0, '< 100 MB',
         f'{front_peak_mb:.1f} MB' if front_peak_mb is not None else None)

front_anon_mb = counter('bench_frontend_frame', 'BM_FightFrame/1/iterations:600', 'anon_rss_mb')
goal_row(f'Own anonymous memory of the front-end ({where}, default preset)', front_anon_mb, 30.0, '< 30 MB',
         f'{front_anon_mb:.1f} MB' if front_anon_mb is not None else None)

# Figures against floors measured in the same run: (measure, figure, floor, ratio, goal, verdict).
floors = []
def floor_row(measure, value, floor, unit, goal, floor_name):
    if value is None or floor is None or floor <= 0:
        floors.append((measure, 'not measured', floor_name, '-', f'<= {goal:g} x', '-'))
        return
    ratio = value / floor
    floors.append((measure, f'{value:.3g} {unit}', f'{floor:.3g} {unit} ({floor_name})', f'{ratio:.2f}',
                   f'<= {goal:g} x', 'met' if ratio <= goal else 'MISSED'))

floor_row('Battle scene step, headless fight (10 fights, seed 1)',
          counter('bench_battle_sim', 'BM_SceneStepVsBare/iterations:1', 'scene_us_per_step'),
          counter('bench_battle_sim', 'BM_SceneStepVsBare/iterations:1', 'bare_us_per_step'), 'us', 3,
          'bare simulation of the same fights')
PRESETS = ['Fastest', 'Simple', 'Fantastic']
empty = {k: counter('bench_frontend_frame', 'BM_EmptyFrame/iterations:600', f'{k}_ms') for k in ('p50', 'p99')}
for q, preset in enumerate(PRESETS):
    fight = f'BM_FightFrame/{q}/iterations:600'
    same = f'BM_FloorFrame/{q}/iterations:600'
    default = ' (the default preset)' if preset == 'Simple' else ''
    for k, label in (('p50', 'median'), ('p99', '99th percentile')):
        value = counter('bench_frontend_frame', fight, f'{k}_ms')
        floor_row(f'Fight frame {preset}{default}, {label} ({where})', value, empty[k], 'ms', 3, 'empty SDL window')
        floor_row(f'Fight frame {preset}{default}, {label} ({where})', value,
                  counter('bench_frontend_frame', same, f'{k}_ms'), 'ms', 3,
                  'bare SDL window sending the same triangles, texts and textures')
for measure, value, floor, ratio, goal, verdict in floors:
    print(f'{measure}: {value} against {floor}: {ratio} x (goal {goal}) {verdict}')

hostile = []
for line in open(os.path.join(out, 'hostile.txt')):
    # [ proof ] hostile NAME: N frames, longest frame X ms (Y ms with recovery)
    parts = line.split()
    name = parts[4].rstrip(':')
    longest = float(parts[9])
    recovery = float(parts[11].lstrip('('))
    hostile.append((name, longest, recovery))

growth = []
for label, name in [('Ledger upload step', 'BM_LedgerUploadStep'), ('Attempt upload step', 'BM_AttemptUploadStep'),
                    ('Ledger purge', 'BM_LedgerPurge'), ('Attempt purge', 'BM_AttemptPurge'),
                    ('Attempt insert (story fight start)', 'BM_AttemptInsert'), ('Database start-up', 'BM_StartUp')]:
    values = [ms('bench_growth', f'{name}/{n}') for n in (1, 1000, 100000)]
    growth.append((label, values))

lines = []
lines.append('# Benchmarks')
lines.append('')
lines.append('Generated by `scripts/bench_report.sh` (every benchmark in `bench/`, one after another in one run, '
             'optimised -O2 build). Do not edit by hand: run the script again.')
lines.append('')
cpu = platform.processor() or platform.machine()
try:
    model = [l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')][0]
except Exception:
    model = cpu
lines.append(f'Machine: {model}, {os.cpu_count()} CPUs; {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC.')
lines.append('')
lines.append('## Against the goals')
lines.append('')
lines.append('Ratio: measured / goal (1 or less meets the goal).')
lines.append('')
lines.append('| Measure | Measured | Goal | Ratio | |')
lines.append('|---|---|---|---|---|')
for r in rows:
    lines.append('| ' + ' | '.join(r) + ' |')
lines.append('')
peak = counter('bench_cold_start', 'BM_ColdStartToMainMenu', 'peak_rss_mb')
lines.append('Peak memory of the cold-start benchmark process (resident set, every start-up of the run): ' +
             (f'{peak:.1f} MB.' if peak is not None else 'not measured.'))
front_peak = counter('bench_frontend_frame', 'BM_FightFrame/1/iterations:600', 'peak_rss_mb')
lines.append('Peak memory of the front-end frame benchmark (' + where + '): ' +
             (f'{front_peak:.1f} MB.' if front_peak is not None else 'not measured.'))
lines.append('')
lines.append('## Against floors measured in the same run')
lines.append('')
lines.append('Each figure beside the floor a user would compare it with, measured by the same benchmark run; '
             'ratio = figure / floor.')
lines.append('')
lines.append('| Measure | Figure | Floor | Ratio | Goal | |')
lines.append('|---|---|---|---|---|---|')
for r in floors:
    lines.append('| ' + ' | '.join(r) + ' |')
lines.append('')
lines.append('## Frames with a hostile server')
lines.append('')
lines.append('The longest frame while the reporting controller talks to a misbehaving server on 127.0.0.1, the game '
             'running as in a window (its HTTP poll never waits), measured by `test_proof` '
             '(`Table/HostileServers.*`). Goal: no frame spends more than 2 ms in the network code. The frame here is '
             'the whole frame, so the figure is an upper bound of the network part.')
lines.append('')
lines.append('| Server | Longest frame | Ratio to 2 ms | | Longest frame incl. recovery |')
lines.append('|---|---|---|---|---|')
for name, longest, recovery in hostile:
    verdict = 'met' if longest <= 2 else 'MISSED'
    lines.append(f'| {name} | {longest:.3f} ms | {longest / 2:.2f} | {verdict} | {recovery:.3f} ms |')
if not hostile:
    lines.append('| (not measured) | | | |')
lines.append('')
lines.append('## Cost growth with the database size')
lines.append('')
lines.append('Ledger rows and attempts, each log holding the number of rows given (unsent, with a user id); '
             'database in memory, so this is SQLite\'s work, not the disk\'s flush. Ratios against the 1-row case.')
lines.append('')
lines.append('| Operation | 1 row | 1,000 rows | 100,000 rows | x at 1,000 | x at 100,000 |')
lines.append('|---|---|---|---|---|---|')
for label, (one, thousand, hundred) in growth:
    r1 = f'{thousand / one:.1f}' if one and thousand else '-'
    r2 = f'{hundred / one:.1f}' if one and hundred else '-'
    lines.append(f'| {label} | {fmt_ms(one)} | {fmt_ms(thousand)} | {fmt_ms(hundred)} | {r1} | {r2} |')
lines.append('')
lines.append('## Every benchmark')
lines.append('')
lines.append('| Executable | Benchmark | Time | CPU | Iterations | Counters |')
lines.append('|---|---|---|---|---|---|')
for bench, entries in results.items():
    for name, b in entries.items():
        skip = {'name', 'family_index', 'per_family_instance_index', 'run_name', 'run_type', 'repetitions',
                'repetition_index', 'threads', 'iterations', 'real_time', 'cpu_time', 'time_unit', 'error_occurred',
                'error_message', 'label'}
        counters = ', '.join(f'{k}={v:.4g}' for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
        unit = b['time_unit']
        lines.append(f"| {bench} | {name} | {b['real_time']:.4g} {unit} | {b['cpu_time']:.4g} {unit} | "
                     f"{b['iterations']} | {counters} |")
for bench in failed:
    lines.append(f'| {bench} | (failed to run) | | | | |')
lines.append('')
text = '\n'.join(lines)
# The game server's load section, as scripts/load_report.sh last wrote it.
if os.path.exists('bench/results/load.md'):
    text = text.rstrip('\n') + '\n\n' + open('bench/results/load.md').read()
open(target, 'w').write(text)
print(text)
PY
