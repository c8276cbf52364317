#!/usr/bin/env python3
"""The game's own figures, measured from outside the process.

  game_runs.py step BUILD ASSETS RUNS FIGHTS OUT.json
      `velkan --headless --autoplay story --fights FIGHTS` RUNS times in fresh
      data directories, each run's processor time (user + system, every
      thread, from the kernel's accounting of the child) divided by the
      steps it simulated in fights (the closing line's "fight_steps"); in
      turn with the floor: bench_battle_sim's bare simulation of seeded
      fights (its bare_cpu_us_per_step), so load weighs on both alike.
  game_runs.py launch BUILD ASSETS RUNS OUT.json
      Start-up from launch: wall time from just before the exec to the line
      "First main-menu frame: N" on the game's standard error (headless,
      --verbose), on a fresh data directory and again on the kept one; floor:
      the launch of `velkan --version` (the same binary loaded, linked and
      run to its exit). The three are measured in turn, RUNS times each.

Each writes one JSON object: every run's figure and the medians.
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARK = b'First main-menu frame: '
SERVER = 'http://127.0.0.1:9'  # a closed port: the login fails at once


def cpu_seconds(argv, **kwargs):
    """Runs argv to its end; (processor seconds of the child, its stdout)."""
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, **kwargs)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f'{argv[0]} exited with {proc.returncode}')
    return usage.ru_utime + usage.ru_stime, out.decode()


def game_step(build, assets, fights, scratch):
    data = os.path.join(scratch, 'data')
    shutil.rmtree(data, ignore_errors=True)
    cpu, out = cpu_seconds([os.path.join(build, 'bin', 'velkan'), '--headless', '--data-dir', data, '--assets', assets,
                            '--seed', '7', '--server', SERVER, '--autoplay', 'story', '--fights', str(fights)])
    end = [json.loads(l) for l in out.splitlines() if '"autoplay_end"' in l]
    if not end or not end[-1].get('fight_steps'):
        raise RuntimeError('the autoplay printed no fight_steps')
    return cpu * 1e6 / end[-1]['fight_steps'], end[-1]['fight_steps']


def bare_step(build):
    _, out = cpu_seconds([os.path.join(build, 'bench', 'bench_battle_sim'), '--benchmark_filter=BM_SceneStepVsBare',
                          '--benchmark_format=json'])
    return json.loads(out)['benchmarks'][0]['bare_cpu_us_per_step']


def launch_to_menu(velkan, args):
    """Seconds from before the exec to the first main-menu frame's line."""
    begin = time.perf_counter()
    proc = subprocess.Popen([velkan, '--headless', '--verbose'] + args, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    try:
        for line in proc.stderr:
            if MARK in line:
                return time.perf_counter() - begin
        raise RuntimeError('the game ended before its first main-menu frame')
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.stderr.close()
        proc.wait()


def launch_version(velkan):
    begin = time.perf_counter()
    subprocess.run([velkan, '--version'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - begin


def summary(values):
    return {'runs': len(values), 'median': statistics.median(values), 'all': values}


def main(argv):
    mode = argv[1]
    build, assets = argv[2], os.path.abspath(argv[3])
    runs = int(argv[4])
    with tempfile.TemporaryDirectory(prefix='velkan-bench-') as scratch:
        if mode == 'step':
            fights, target = int(argv[5]), argv[6]
            game, bare, steps = [], [], 0
            for _ in range(runs):
                us, steps = game_step(build, assets, fights, scratch)
                game.append(us)
                bare.append(bare_step(build))
            result = {'fights': fights, 'fight_steps': steps, 'game_cpu_us_per_step': summary(game),
                      'bare_cpu_us_per_step': summary(bare)}
        elif mode == 'launch':
            target = argv[5]
            velkan = os.path.join(build, 'bin', 'velkan')
            fresh, kept, version = [], [], []
            for run in range(runs):
                data = os.path.join(scratch, f'data{run}')
                common = ['--data-dir', data, '--assets', assets, '--seed', '7', '--server', SERVER]
                version.append(launch_version(velkan) * 1e3)
                fresh.append(launch_to_menu(velkan, common) * 1e3)
                kept.append(launch_to_menu(velkan, common) * 1e3)
            result = {'fresh_ms': summary(fresh), 'kept_ms': summary(kept), 'version_ms': summary(version)}
        else:
            raise SystemExit(f'game_runs: unknown mode {mode}')
    with open(target, 'w') as f:
        json.dump(result, f, indent=1)


if __name__ == '__main__':
    main(sys.argv)
