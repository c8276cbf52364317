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
#   BENCH_MIN_TIME=0.05 BENCH_REPS=1 scripts/bench_report.sh   quicker, noisier
#   BENCH_REPORT_ONLY=1 scripts/bench_report.sh   BENCHMARKS.md again from the last run's results
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
jobs="${BENCH_BUILD_JOBS:-$(bash scripts/jobs.sh)}"
min_time="${BENCH_MIN_TIME:-0.5}"
reps="${BENCH_REPS:-3}"
game_runs="${BENCH_GAME_RUNS:-5}"
step_fights="${BENCH_STEP_FIGHTS:-20}"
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
cmake --build "$build" -j "$jobs" --target "${benches[@]}" test_proof velkan-sim velkan

rm -rf "$out"
mkdir -p "$out"
for bench in "${benches[@]}"; do
  echo "== $bench"
  runner=()
  # The front-end's frame is measured in a window: a virtual display when there is no real one.
  if [[ $bench == bench_frontend* && -z "${DISPLAY:-}" ]] && command -v xvfb-run > /dev/null; then
    runner=(xvfb-run -a)
  fi
  # Each benchmark $reps times (the frame benchmarks set 5 runs of their own),
  # their runs interleaved so that load weighs on all alike; the report
  # takes the median of the runs.
  "${runner[@]}" "$build/bench/$bench" --benchmark_min_time="$min_time" --benchmark_format=console \
      --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_out="$out/$bench.json" --benchmark_out_format=json 2> "$out/$bench.stderr" || {
    echo "   $bench failed (see $out/$bench.stderr)"; echo '{"failed": true}' > "$out/$bench.json"; }
done
# The game itself, timed from outside: its processor time per fight step
# against the bare simulation's, and its start-up from launch against the
# launch of `velkan --version`.
echo "== the game's headless step (velkan --headless --autoplay story)"
python3 bench/game_runs.py step "$build" assets "$game_runs" "$step_fights" "$out/game_step.json" ||
  echo "   the headless step failed"
echo "== start-up from launch"
python3 bench/game_runs.py launch "$build" assets "$game_runs" "$out/game_launch.json" || echo "   the start-up failed"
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
# Every run of every benchmark: results[bench][name] is the list of its runs
# (one per repetition); the report takes their median.
results, failed = {}, []
for name in sorted(os.listdir(out)):
    if not name.endswith('.json') or name.startswith('game_') or name.startswith('matrix'):
        continue
    data = json.load(open(os.path.join(out, name)))
    if data.get('failed'):
        failed.append(name[:-5])
        continue
    runs = {}
    for b in data.get('benchmarks', []):
        if b.get('run_type', 'iteration') == 'iteration':
            runs.setdefault(b['name'], []).append(b)
    results[name[:-5]] = runs

def load(name):
    path = os.path.join(out, name)
    return json.load(open(path)) if os.path.exists(path) else None

TO_MS = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}

def plain(name):
    # "BM_X/1000/iterations:1/repeats:5/real_time" -> "BM_X/1000": the run settings are not part of a name here.
    return '/'.join(p for p in name.split('/') if not re.match(r'(iterations|min_time|repeats|threads):|real_time$', p))

def find(bench, name):
    entries = results.get(bench, {})
    if name in entries:
        return entries[name]
    for full, b in entries.items():
        if plain(full) == name:
            return b
    return []

def median(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2

def good(bench, name):
    return [b for b in find(bench, name) if not b.get('error_occurred')]

# (median, runs) of a benchmark's time or counter.
def ms(bench, name):
    runs = good(bench, name)
    return median(b['real_time'] * TO_MS[b['time_unit']] for b in runs), len(runs)

def us(bench, name):
    v, n = ms(bench, name)
    return (None if v is None else v * 1e3), n

def counter(bench, name, key):
    runs = [b for b in good(bench, name) if key in b]
    return median(b[key] for b in runs), len(runs)

def fmt(v, unit):
    if v is None:
        return 'not measured'
    if unit == 'ms' and v < 1:
        return fmt(v * 1e3, 'us')
    if unit == 'us' and v >= 1000:
        return fmt(v / 1e3, 'ms')
    digits = 2 if v < 10 else 1 if v < 100 else 0
    return f'{v:.{digits}f} {unit}'

# The headline: (measure, figure, floor, runs, ratio, goal, verdict). Every goal
# is a bound on the ratio of the figure to a floor measured in the same run,
# never derived from the figure; memory is judged by the game's own
# increment over its floor. Figures and floors are medians of their runs.
headline = []
def row(measure, value, floor, unit, floor_name, ratio_goal):
    (v, vn), (f, fn) = value, floor
    ratio = v / f if v is not None and f else None
    ok = None if ratio is None else ratio <= ratio_goal
    runs = str(min(vn, fn)) if vn == fn else f'{vn} / {fn}'
    headline.append((measure, fmt(v, unit), f'{fmt(f, unit)} ({floor_name})', runs,
                     '-' if ratio is None else f'{ratio:.2f}', f'<= {ratio_goal:g} x',
                     '-' if ok is None else 'met' if ok else 'MISSED'))

def increment_row(measure, value, floor, floor_name, bound):
    (v, vn), (f, fn) = value, floor
    up = v - f if v is not None and f is not None else None
    ok = None if up is None else up <= bound
    headline.append((measure, f'{fmt(v, "MB")} ({up:+.1f} MB)' if up is not None else fmt(v, 'MB'),
                     f'{fmt(f, "MB")} ({floor_name})', f'{vn}',
                     f'{v / f:.2f}' if up is not None and f else '-', f'<= +{bound:g} MB over the floor',
                     '-' if ok is None else 'met' if ok else 'MISSED'))

# The game's own headless step against the bare simulation, and the battle
# scene inside velkan-sim against the same.
step = load('game_step.json')
if step:
    row(f'Game headless step (velkan --headless --autoplay story --fights {step["fights"]}, processor time per fight step)',
        (step['game_cpu_us_per_step']['median'], step['game_cpu_us_per_step']['runs']),
        (step['bare_cpu_us_per_step']['median'], step['bare_cpu_us_per_step']['runs']), 'us',
        'bare simulation step of seeded fights', 3)
else:
    row('Game headless step (processor time per fight step)', (None, 0), (None, 0), 'us',
        'bare simulation step of seeded fights', 3)
scene = 'BM_SceneStepVsBare'
row('Battle scene step, headless fight (velkan-sim)', counter('bench_battle_sim', scene, 'scene_us_per_step'),
    counter('bench_battle_sim', scene, 'bare_us_per_step'), 'us', 'bare simulation of the same fights', 3)

# The windowed fight frame against two fixed references in a bare window of
# the same size and renderer: the empty frame, and a reference fight frame
# (one full-screen texture, two fighter-sized ones).
windowed = counter('bench_frontend_frame', 'BM_FightFrame/1', 'windowed')[0]
where = 'in a window' if windowed else 'off-screen, no display'
PRESETS = ['Fastest', 'Simple', 'Fantastic']
for q, preset in enumerate(PRESETS):
    default = ' (the default)' if preset == 'Simple' else ''
    goal = 2 if preset == 'Fastest' else 3
    for k, label in (('p50', 'median'), ('p99', '99th percentile')):
        value = counter('bench_frontend_frame', f'BM_FightFrame/{q}', f'{k}_ms')
        row(f'Fight frame {preset}{default}, {label} ({where})', value,
            counter('bench_frontend_frame', 'BM_EmptyFrame', f'{k}_ms'), 'ms', 'empty SDL window', goal)
        row(f'Fight frame {preset}{default}, {label} ({where})', value,
            counter('bench_frontend_frame', 'BM_ReferenceFightFrame', f'{k}_ms'), 'ms',
            'reference fight frame: one full-screen and two fighter-sized textures', 1)
MEM = 'BM_MemoryOverEmptyWindow'
mem_runs = counter('bench_frontend_frame', MEM, 'runs')[0]
mem_runs = int(mem_runs) if mem_runs else 0
for key, label, bound in (('peak', 'Peak memory', 15), ('anon', 'Own anonymous memory', 8)):
    increment_row(f'{label} of the windowed game in a fight, default preset ({where})',
                  (counter('bench_frontend_frame', MEM, f'game_{key}_mb')[0], mem_runs),
                  (counter('bench_frontend_frame', MEM, f'empty_{key}_mb')[0], mem_runs),
                  'empty SDL window, same size and renderer', bound)

# Start-up from launch, timed from outside.
launch = load('game_launch.json')
for key, label, goal in (('fresh_ms', 'fresh data directory', 2), ('kept_ms', 'kept data directory', 1.5)):
    figure = (launch[key]['median'], launch[key]['runs']) if launch else (None, 0)
    floor = (launch['version_ms']['median'], launch['version_ms']['runs']) if launch else (None, 0)
    row(f'Start-up from launch to the first main-menu frame (headless, {label})', figure, floor, 'ms',
        'launch of velkan --version, the same binary', goal)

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

# Frames and steps against the same work with the measured part taken out:
# an idle component may cost at most a fifth of the frame without any, the
# two fuzzy AIs at most as much again as the step they decide.
row('Headless frame over 1000 idle components', us('bench_engine_frame', 'BM_EmptyFrame1000Components/1000'),
    us('bench_engine_frame', 'BM_EmptyFrame1000Components/0'), 'us', 'the same frame with no components', 200)
row('Fixed step, both fuzzy AIs deciding, projectiles in flight', us('bench_fight_step', 'BM_FightStepWithFuzzyAis'),
    us('bench_fight_step', 'BM_FightStepNoAi'), 'us', 'the same step with fixed commands', 2)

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
                     fmt(tn, 's'), f'{fmt(t1, "s")} (one worker)', '1', f'{tn / t1:.3f}',
                     f'<= {bound:.3f} x (speed-up >= {0.7 * workers:.1f}), the same table',
                     'met' if tn / t1 <= bound and same else 'MISSED'))

for measure, value, floor, runs, ratio, goal, verdict in headline:
    print(f'{measure}: {value} against {floor}, {runs} runs: ratio {ratio} (goal {goal}) {verdict}')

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
          'Each headline figure beside its floor: the same work without the part being measured, the bare '
          'library doing the same, or a fixed reference, measured by the same run on the same processors and '
          'never derived from the figure. Figure and floor are the medians of their runs (runs: how many; '
          'figure / floor when they differ). Ratio = figure / floor; every goal bounds the ratio, except '
          'memory, whose goal bounds the game\'s own increment over the empty window (the figure in brackets).',
          '', '| Measure | Figure | Floor | Runs | Ratio | Goal | |', '|---|---|---|---|---|---|---|']
lines += ['| ' + ' | '.join(r) + ' |' for r in headline]
peak = counter('bench_cold_start', 'BM_ColdStartToMainMenu', 'peak_rss_mb')[0]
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
    one, thousand, hundred = (get('bench_growth', f'{name}/{n}')[0] for n in (1, 1000, 100000))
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
base = counter('bench_data_upload', f'{UPLOAD}/1000', 'main_thread_us_per_row')[0]
for n in (1000, 5000, 10000):
    total = counter('bench_data_upload', f'{UPLOAD}/{n}', 'main_thread_ms')[0]
    per = counter('bench_data_upload', f'{UPLOAD}/{n}', 'main_thread_us_per_row')[0]
    frames = counter('bench_data_upload', f'{UPLOAD}/{n}', 'frames_per_row')[0]
    ratio = f'{per / base:.2f}' if per and base else '-'
    lines.append(f'| {n:,} | {fmt(total, "ms")} | {fmt(per, "us")} | {ratio} | '
                 f'{"-" if frames is None else f"{frames:.2f}"} |')

lines += ['', '## Every benchmark', '',
          'The median of each benchmark\'s runs (time, processor time and every counter).', '',
          '| Executable | Benchmark | Runs | Time | CPU | Iterations | Counters |', '|---|---|---|---|---|---|---|']
skip = {'name', 'family_index', 'per_family_instance_index', 'run_name', 'run_type', 'repetitions', 'repetition_index',
        'threads', 'iterations', 'real_time', 'cpu_time', 'time_unit', 'error_occurred', 'error_message', 'label'}
for bench, entries in results.items():
    for name, runs in entries.items():
        fine = [b for b in runs if not b.get('error_occurred')]
        first = runs[0]
        keys = [k for k, v in first.items() if k not in skip and isinstance(v, (int, float))]
        counters = ', '.join(f'{k}={median(b.get(k) for b in fine):.4g}' for k in keys) if fine else ''
        if len(fine) < len(runs):
            counters = 'failed: ' + next(b.get('error_message', '') for b in runs if b.get('error_occurred'))
        unit = first['time_unit']
        real = median(b['real_time'] for b in fine)
        cpu = median(b['cpu_time'] for b in fine)
        lines.append(f"| {bench} | {plain(name)} | {len(runs)} | {'-' if real is None else f'{real:.4g} {unit}'} | "
                     f"{'-' if cpu is None else f'{cpu:.4g} {unit}'} | {first['iterations']} | {counters} |")
for bench in failed:
    lines.append(f'| {bench} | (failed to run) | | | | |')
lines.append('')
text = '\n'.join(lines)
# The memory curve over a long run, as scripts/memory_curve.sh last printed it.
if os.path.exists('bench/results/memory.txt'):
    text = text.rstrip('\n') + '\n\n' + '\n'.join([
        '## Memory over a long run', '',
        'The resident and the own anonymous memory of `velkan --headless --autoplay story --fights 2000`, read '
        'after every 100 fights (`scripts/memory_curve.sh build-bench/bin/velkan > bench/results/memory.txt`, run '
        'apart). since_mb and anon_since are the growth since the warm-up of 100 fights; goals: the resident set '
        'within 2 MB of it, the anonymous memory within 0.5 MB (flat).', '', '```',
        open('bench/results/memory.txt').read().rstrip('\n'), '```', ''])
# The game server's load section, as scripts/load_report.sh last wrote it.
if os.path.exists('bench/results/load.md'):
    text = text.rstrip('\n') + '\n\n' + open('bench/results/load.md').read()
open(target, 'w').write(text)
missed = [r[0] for r in headline if r[6] == 'MISSED']
unmeasured = [r[0] for r in headline if r[6] == '-']
print(f'bench_report: {len(headline) - len(missed) - len(unmeasured)} met, {len(missed)} missed, '
      f'{len(unmeasured)} not measured; BENCHMARKS.md written')
PY
