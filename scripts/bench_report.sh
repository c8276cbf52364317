#!/usr/bin/env bash
# Runs every benchmark in bench/ one after another in one run (optimised build
# in build-bench), plus the hostile-server proof tests for the longest frame
# spent with a misbehaving server and the balance matrix with one worker and
# with one per processor, then prints each headline figure beside its
# floor (what a user would compare it with, measured in the same run), the
# ratio and the goal, and writes BENCHMARKS.md. Run it on quiet processors
# (taskset -c LIST bash scripts/bench_report.sh): the ratios hold on a shared
# machine, the absolute times less so. The load test (scripts/load_report.sh)
# and the memory curve (scripts/memory_curve.sh, saved to
# bench/results/memory.txt) run apart, for minutes; their last results are
# put in as they stand.
#   scripts/bench_report.sh               full run
#   BENCH_MIN_TIME=0.05 scripts/bench_report.sh   quicker, noisier
#   BENCH_REPORT_ONLY=1 scripts/bench_report.sh   BENCHMARKS.md again from the last run's results
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
jobs="${BENCH_BUILD_JOBS:-$(bash scripts/jobs.sh)}"
min_time="${BENCH_MIN_TIME:-0.5}"
out="$build/bench-results"

# -O2: g++ 12 at -O3 reports a false -Werror=restrict inside std::string.
# ccache when installed, paths below the checkout counted relative to it.
cache=()
if command -v ccache > /dev/null; then
  cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
fi
if [[ "${BENCH_REPORT_ONLY:-0}" != 1 ]]; then
cmake -S . -B "$build" -DVELKAN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    -DVELKAN_BUILD_BENCH=ON "${cache[@]}" > /dev/null
benches=()
for src in bench/*.cpp; do benches+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$jobs" --target "${benches[@]}" test_proof velkan-sim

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
# The balance matrix with one worker process and with one per processor: the
# same table (compared), in less time.
echo "== balance matrix (velkan-sim --matrix)"
cpus=$(nproc)
matrix_run() {
  local begin end
  begin=$(date +%s.%N)
  "$build/bin/velkan-sim" --assets assets --matrix --fights 25 --seed 5 --jobs "$1" > "$out/matrix-$1.json" 2> /dev/null
  end=$(date +%s.%N)
  echo "$1 $(awk -v a="$begin" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}
{
  matrix_run 1
  matrix_run "$cpus"
  # The tables without their timing, which is all that may differ.
  if python3 -c 'import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
for d in (a, b): d.pop("timing", None)
sys.exit(a != b)' "$out/matrix-1.json" "$out/matrix-$cpus.json"; then echo "identical"; else echo "different"; fi
} > "$out/matrix.txt" || echo "   the matrix failed to run"
echo "== hostile servers (test_proof)"
"$build/tests/test_proof" --gtest_filter='Table/HostileServers.*' 2>/dev/null | grep '^\[ proof \] hostile' \
  > "$out/hostile.txt" || true
fi

python3 - "$out" BENCHMARKS.md <<'PY'
import datetime, json, os, platform, re, sys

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

def plain(name):
    # "BM_X/1000/iterations:1/real_time" -> "BM_X/1000": the run settings are not part of a name here.
    return '/'.join(p for p in name.split('/') if not re.match(r'(iterations|min_time|repeats|threads):|real_time$', p))

def find(bench, name):
    entries = results.get(bench, {})
    if name in entries:
        return entries[name]
    for full, b in entries.items():
        if plain(full) == name:
            return b
    return None

def ms(bench, name):
    b = find(bench, name)
    return None if b is None or b.get('error_occurred') else b['real_time'] * TO_MS[b['time_unit']]

def counter(bench, name, key):
    b = find(bench, name)
    return None if b is None or key not in b or b.get('error_occurred') else b[key]

def us(bench, name):
    v = ms(bench, name)
    return None if v is None else v * 1e3

def fmt(v, unit):
    if v is None:
        return 'not measured'
    if unit == 'ms' and v < 1:
        return fmt(v * 1e3, 'us')
    if unit == 'us' and v >= 1000:
        return fmt(v / 1e3, 'ms')
    digits = 2 if v < 10 else 1 if v < 100 else 0
    return f'{v:.{digits}f} {unit}'

# The headline: (measure, figure, floor, ratio, goal, verdict). A goal is either a ratio to
# the floor ("<= 3 x") or a bound on the figure itself ("< 100 MB"); the ratio is shown for both.
headline = []
def row(measure, value, floor, unit, floor_name, ratio_goal=None, bound=None, bound_text=None):
    ratio = value / floor if value is not None and floor else None
    if ratio_goal is not None:
        goal, ok = f'<= {ratio_goal:g} x', None if ratio is None else ratio <= ratio_goal
    else:
        goal, ok = bound_text or f'< {bound:g} {unit}', None if value is None else value < bound
    floor_text = f'{fmt(floor, unit)} ({floor_name})' if floor else f'not measured ({floor_name})'
    headline.append((measure, fmt(value, unit), floor_text, '-' if ratio is None else f'{ratio:.2f}', goal,
                     '-' if ok is None else 'met' if ok else 'MISSED'))

# The battle scene against the bare simulation of the same seeded fights.
scene = 'BM_SceneStepVsBare'
row('Battle scene step, headless fight', counter('bench_battle_sim', scene, 'scene_us_per_step'),
    counter('bench_battle_sim', scene, 'bare_us_per_step'), 'us', 'bare simulation of the same fights', 3)

# The windowed fight frame against an empty SDL window and one sending the same primitives.
windowed = counter('bench_frontend_frame', 'BM_FightFrame/1', 'windowed')
where = 'in a window' if windowed else 'off-screen, no display'
PRESETS = ['Fastest', 'Simple', 'Fantastic']
for q, preset in enumerate(PRESETS):
    default = ' (the default)' if preset == 'Simple' else ''
    for k, label in (('p50', 'median'), ('p99', '99th percentile')):
        value = counter('bench_frontend_frame', f'BM_FightFrame/{q}', f'{k}_ms')
        row(f'Fight frame {preset}{default}, {label} ({where})', value,
            counter('bench_frontend_frame', 'BM_EmptyFrame', f'{k}_ms'), 'ms', 'empty SDL window', 3)
        row(f'Fight frame {preset}{default}, {label} ({where})', value,
            counter('bench_frontend_frame', f'BM_FloorFrame/{q}', f'{k}_ms'), 'ms',
            'SDL window sending the same triangles, texts and textures', 3)
for key, label, bound in (('peak_rss_mb', 'Peak memory', 100), ('anon_rss_mb', 'Own anonymous memory', 30)):
    row(f'{label} of the windowed game, default preset ({where})', counter('bench_frontend_frame', 'BM_FightFrame/1', key),
        counter('bench_frontend_frame', 'BM_EmptyFrame', key), 'MB', 'empty SDL window', bound=bound)

# The stores: every operation at 100,000 rows against the same operation at 1 row, and one
# store write against a bare SQLite transaction of the same statements.
GROWTH = [('Ledger upload step', 'BM_LedgerUploadStep', 'us'), ('Attempt upload step', 'BM_AttemptUploadStep', 'us'),
          ('Ledger purge', 'BM_LedgerPurge', 'us'), ('Attempt purge', 'BM_AttemptPurge', 'us'),
          ('Ledger identity after a login', 'BM_LedgerIdentityAfterLogin', 'us'),
          ('Attempt insert (story fight start)', 'BM_AttemptInsert', 'us'),
          ('Database start-up', 'BM_StartUp', 'ms')]
for label, name, unit in GROWTH:
    get = us if unit == 'us' else ms
    row(f'{label}, 100,000 rows', get('bench_growth', f'{name}/100000'), get('bench_growth', f'{name}/1'), unit,
        'the same at 1 row', 2)
row('Currency change (one gem added)', counter('bench_data_currency', 'BM_AddGemVsBare', 'addgem_us'),
    counter('bench_data_currency', 'BM_AddGemVsBare', 'bare_us'), 'us', 'bare SQLite transaction of the same statements',
    1.25)
UPLOAD = 'BM_UploadAfterOffline'
row('Upload after offline, main thread per row, 10,000 unsent rows',
    counter('bench_data_upload', f'{UPLOAD}/10000', 'main_thread_us_per_row'),
    counter('bench_data_upload', f'{UPLOAD}/1000', 'main_thread_us_per_row'), 'us', 'the same with 1,000 rows', 1.5)

# Start-up, frames and steps against the same work with the game's part taken out.
row('Cold start to the first main-menu frame (headless, fresh data directory)',
    ms('bench_cold_start', 'BM_ColdStartToMainMenu'), ms('bench_cold_start', 'BM_EmptyAppFirstFrame'), 'ms',
    'an App with an empty scene to its first frame', bound=100)
row('Headless frame over 1000 idle components', us('bench_engine_frame', 'BM_EmptyFrame1000Components/1000'),
    us('bench_engine_frame', 'BM_EmptyFrame1000Components/0'), 'us', 'the same frame with no components',
    bound=1e6 / 60, bound_text='< 16.7 ms (one 60 Hz frame)')
row('Fixed step, both fuzzy AIs deciding, projectiles in flight', us('bench_fight_step', 'BM_FightStepWithFuzzyAis'),
    us('bench_fight_step', 'BM_FightStepNoAi'), 'us', 'the same step with fixed commands', bound=10)

# The matrix: the time with one worker per processor against one worker; the
# goal is a speed-up of at least 0.7 x the processors, so a ratio of at most
# 1 / (0.7 x processors). The table must not depend on the number of workers.
matrix_file = os.path.join(out, 'matrix.txt')
matrix_lines = open(matrix_file).read().split('\n') if os.path.exists(matrix_file) else []
if len(matrix_lines) >= 3 and matrix_lines[2] in ('identical', 'different'):
    (_, t1), (workers, tn) = (l.split() for l in matrix_lines[:2])
    t1, tn, workers = float(t1), float(tn), int(workers)
    bound = 1 / (0.7 * workers)
    same = matrix_lines[2] == 'identical'
    headline.append((f'Balance matrix, {workers} worker processes (8 x 8 heroes, 25 fights a pairing)',
                     fmt(tn, 's'), f'{fmt(t1, "s")} (one worker)', f'{tn / t1:.3f}',
                     f'<= {bound:.3f} x (speed-up >= {0.7 * workers:.1f}), the same table',
                     'met' if tn / t1 <= bound and same else 'MISSED'))

for measure, value, floor, ratio, goal, verdict in headline:
    print(f'{measure}: {value} against {floor}: ratio {ratio} (goal {goal}) {verdict}')

hostile = []
hostile_file = os.path.join(out, 'hostile.txt')
for line in open(hostile_file) if os.path.exists(hostile_file) else []:
    # [ proof ] hostile NAME: N frames, longest frame X ms (Y ms with recovery)
    parts = line.split()
    hostile.append((parts[4].rstrip(':'), float(parts[9]), float(parts[11].lstrip('('))))

lines = ['# Benchmarks', '',
         'Generated by `scripts/bench_report.sh` (every benchmark in `bench/`, one after another in one run, '
         'optimised -O2 build). Do not edit by hand: run the script again.', '']
try:
    model = [l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')][0]
except Exception:
    model = platform.processor() or platform.machine()
cpus = len(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else os.cpu_count()
lines.append(f'Machine: {model}, {os.cpu_count()} CPUs, the run on {cpus} of them; '
             f'{datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC.')
lines += ['', '## Figures against their floors', '',
          'Each headline figure beside its floor: the same work without the part being measured, or the bare '
          'library doing the same, measured by the same run on the same processors. Ratio = figure / floor. '
          'The goal is a bound on the ratio, or for memory, start-up and frame budgets a bound on the figure '
          'itself (the ratio then shows how far the figure is from its floor).', '',
          '| Measure | Figure | Floor | Ratio | Goal | |', '|---|---|---|---|---|---|']
lines += ['| ' + ' | '.join(r) + ' |' for r in headline]
peak = counter('bench_cold_start', 'BM_ColdStartToMainMenu', 'peak_rss_mb')
lines += ['', 'Peak memory of the cold-start benchmark process (resident set, every start-up of the run): ' +
          (f'{peak:.1f} MB.' if peak is not None else 'not measured.')]

lines += ['', '## Frames with a hostile server', '',
          'The longest frame while the reporting controller talks to a misbehaving server on 127.0.0.1, the game '
          'running as in a window (its HTTP poll never waits), measured by `test_proof` '
          '(`Table/HostileServers.*`). Goal: no frame spends more than 2 ms in the network code; the frame here is '
          'the whole frame, so the figure is an upper bound of the network part (no floor: the ratio is to the goal).',
          '', '| Server | Longest frame | Goal | Ratio | | Longest frame incl. recovery |', '|---|---|---|---|---|---|']
for name, longest, recovery in hostile:
    lines.append(f'| {name} | {longest:.3f} ms | < 2 ms | {longest / 2:.2f} | '
                 f'{"met" if longest <= 2 else "MISSED"} | {recovery:.3f} ms |')
if not hostile:
    lines.append('| (not measured) | | | | | |')

lines += ['', '## Cost growth with the database size', '',
          'Ledger rows and attempts, each log holding the number of rows given (unsent, with a user id); database '
          'in memory, so this is SQLite\'s work, not the disk\'s flush. Floor: the same operation with 1 row. The '
          'start-up after a clean close reads the schema only; after a crash it walks every page, which grows '
          'with the file by nature.', '',
          '| Operation | 1 row (floor) | 1,000 rows | 100,000 rows | x at 1,000 | x at 100,000 | Goal |',
          '|---|---|---|---|---|---|---|']
for label, name, unit in GROWTH + [('Database start-up after a crash (every page walked)', 'BM_StartUpAfterCrash', 'ms')]:
    get = us if unit == 'us' else ms
    one, thousand, hundred = (get('bench_growth', f'{name}/{n}') for n in (1, 1000, 100000))
    r1 = f'{thousand / one:.2f}' if one and thousand else '-'
    r2 = f'{hundred / one:.2f}' if one and hundred else '-'
    goal = '-' if name == 'BM_StartUpAfterCrash' else '<= 2 x'
    lines.append(f'| {label} | {fmt(one, unit)} | {fmt(thousand, unit)} | {fmt(hundred, unit)} | {r1} | {r2} | {goal} |')

lines += ['', '## Upload after a long time offline', '',
          'The ledger holding N unsent rows, every one uploaded by the reporting controller to a local server that '
          'confirms it at once (the store purges after each confirmed row). The figure is the main thread\'s own '
          'processor time; floor: the cost per row with 1,000 rows. Flat per row means the whole upload grows '
          'linearly.', '',
          '| Unsent rows | Main thread, whole upload | Per row | Ratio to 1,000 rows | Frames per row |',
          '|---|---|---|---|---|']
base = counter('bench_data_upload', f'{UPLOAD}/1000', 'main_thread_us_per_row')
for n in (1000, 5000, 10000):
    total = counter('bench_data_upload', f'{UPLOAD}/{n}', 'main_thread_ms')
    per = counter('bench_data_upload', f'{UPLOAD}/{n}', 'main_thread_us_per_row')
    frames = counter('bench_data_upload', f'{UPLOAD}/{n}', 'frames_per_row')
    ratio = f'{per / base:.2f}' if per and base else '-'
    lines.append(f'| {n:,} | {fmt(total, "ms")} | {fmt(per, "us")} | {ratio} | '
                 f'{"-" if frames is None else f"{frames:.2f}"} |')

lines += ['', '## Every benchmark', '', '| Executable | Benchmark | Time | CPU | Iterations | Counters |',
          '|---|---|---|---|---|---|']
skip = {'name', 'family_index', 'per_family_instance_index', 'run_name', 'run_type', 'repetitions', 'repetition_index',
        'threads', 'iterations', 'real_time', 'cpu_time', 'time_unit', 'error_occurred', 'error_message', 'label'}
for bench, entries in results.items():
    for name, b in entries.items():
        counters = ', '.join(f'{k}={v:.4g}' for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
        if b.get('error_occurred'):
            counters = 'failed: ' + b.get('error_message', '')
        unit = b['time_unit']
        lines.append(f"| {bench} | {name} | {b['real_time']:.4g} {unit} | {b['cpu_time']:.4g} {unit} | "
                     f"{b['iterations']} | {counters} |")
for bench in failed:
    lines.append(f'| {bench} | (failed to run) | | | | |')
lines.append('')
text = '\n'.join(lines)
# The memory curve over a long run, as scripts/memory_curve.sh last printed it.
if os.path.exists('bench/results/memory.txt'):
    text = text.rstrip('\n') + '\n\n' + '\n'.join([
        '## Memory over a long run', '',
        'The resident memory of `velkan --headless --autoplay story --fights 1000`, read after every 50 fights '
        '(`scripts/memory_curve.sh build-bench/bin/velkan > bench/results/memory.txt`, run apart: it takes '
        'minutes). since_mb is the growth since the warm-up of 50 fights; goal: within 2 MB.', '', '```',
        open('bench/results/memory.txt').read().rstrip('\n'), '```', ''])
# The game server's load section, as scripts/load_report.sh last wrote it.
if os.path.exists('bench/results/load.md'):
    text = text.rstrip('\n') + '\n\n' + open('bench/results/load.md').read()
open(target, 'w').write(text)
missed = [r[0] for r in headline if r[5] == 'MISSED']
unmeasured = [r[0] for r in headline if r[5] == '-']
print(f'bench_report: {len(headline) - len(missed) - len(unmeasured)} met, {len(missed)} missed, '
      f'{len(unmeasured)} not measured; BENCHMARKS.md written')
PY
