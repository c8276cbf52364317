#!/usr/bin/env python3
"""Regenerates the balance report in docs/balance/ with velkan-sim.

Runs, each over --fights seeded fights:
  - the matrix at Normal (every hero against every hero, velkan-sim --matrix)
    and its heat map;
  - the mirror matches again over --mirror-fights fights each (a mirror
    is fair by construction, so the figure measures the noise of the run);
  - the difficulty curve: for every hero, each difficulty against the one
    below it, and the top against the bottom, hero against itself;
  - a player pressing random buttons (a fixed script) against every level of
    the story, and a Normal AI player against every level (--story-fights
    each), summed per chapter;
then writes docs/balance/report.md (the tables, the goals and whether each is
met), docs/balance/matrix.png and docs/balance/report.json (every raw figure).

  python3 scripts/balance_report.py [--fights 200] [--mirror-fights 1000] [--story-fights 200]
                                    [--seed 1] [--jobs N] [--sim build/bin/velkan-sim]
"""

import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import tempfile
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DIFFICULTIES = ["Very easy", "Easy", "Normal", "Hard", "Very hard", "Impossible"]


def run_sim(sim, args):
    out = subprocess.run([str(sim)] + [str(a) for a in args], check=False, capture_output=True, text=True)
    if out.returncode > 1:
        sys.exit(f"velkan-sim {' '.join(map(str, args))} failed: {out.stderr.strip()}")
    return json.loads(out.stdout)


def random_buttons_script(path, seed):
    """A player who presses buttons blindly: random directions and buttons,
    a few steps each, the same file for the same seed."""
    rng = random.Random(seed)
    buttons = ["-", "lp", "hp", "lk", "hk", "sp", "lp+hp", "-", "-"]
    lines = ["# A player pressing random buttons (written by scripts/balance_report.py)"]
    for _ in range(600):
        lines.append(f"{rng.randint(1, 8)} {rng.randint(1, 9)} {rng.choice(buttons)}")
    path.write_text("\n".join(lines) + "\n")


PATTERN_DIR = ROOT / "assets" / "sim" / "patterns"
# One-pattern players: (name, script file in PATTERN_DIR, or "random:SEED"
# for a random presser written with that seed).
PATTERNS = [
    ("Random pressing, seed 1", "random:1"),
    ("Random pressing, seed 2", "random:2"),
    ("Random pressing, seed 3", "random:3"),
    ("Jump-in heavy kick", "jump_in_hk.txt"),
    ("Sweep", "sweep.txt"),
    ("Walk-up throw", "walk_up_throw.txt"),
    ("Fireball from far", "fireball_far.txt"),
    ("Crouch-block then throw", "crouch_block_throw.txt"),
    ("Dragon punch", "dragon_punch.txt"),
    ("Heavy punch", "heavy_punch.txt"),
    ("Special button", "special_button.txt"),
    ("Running to the timer", "run_to_timer.txt"),
    ("Pure blocking", "pure_block.txt"),
]
# The most a one-pattern player may win against each difficulty (None: no
# goal), and what random pressing must win against the two lowest.
PATTERN_CAPS = [None, None, None, 0.10, 0.03, 0.01]
RANDOM_FLOORS = {0: (0.60, 1.0), 1: (0.40, 0.60)}


def pattern_script(out, pattern):
    if pattern.startswith("random:"):
        seed = int(pattern.split(":")[1])
        path = out / ("random_buttons.txt" if seed == 1 else f"random_buttons_{seed}.txt")
        random_buttons_script(path, seed)
        return path
    return PATTERN_DIR / pattern


def submit_patterns(pool, sim, out, seed, fights, heroes):
    """Every one-pattern player against every difficulty, every hero against
    every hero, the pattern as player 1 and as player 2 (two matrices)."""
    jobs = {}
    for i, (_, pattern) in enumerate(PATTERNS):
        script = pattern_script(out, pattern)
        for d in range(6):
            common = ["--matrix", "--fights", fights, "--jobs", 1, "--matrix-heroes", heroes]
            jobs[("pattern", i, d, 1)] = pool.submit(run_sim, sim, common + [
                "--p1-inputs", script, "--difficulty", d, "--seed", seed * 7919 + i * 10 + d])
            jobs[("pattern", i, d, 2)] = pool.submit(run_sim, sim, common + [
                "--p2-inputs", script, "--p1-difficulty", d, "--seed", seed * 7919 + i * 10 + d + 5000])
    return jobs


def pattern_rows(results):
    rows = []
    for i, (name, pattern) in enumerate(PATTERNS):
        rates = []
        for d in range(6):
            a, b = results[("pattern", i, d, 1)], results[("pattern", i, d, 2)]
            wins = a["wins"][0] + b["wins"][1]
            rates.append(wins / max(1, a["fights"] + b["fights"]))
        rows.append({"pattern": name, "random": pattern.startswith("random:"), "rates": rates})
    return rows


def render_patterns(rows, fights):
    lines = ["| Player | " + " | ".join(DIFFICULTIES) + " |", "|---" * 7 + "|"]
    for r in rows:
        lines.append(f"| {r['pattern']} | " + " | ".join(pct(x) for x in r["rates"]) + " |")
    return lines


def pattern_goals(rows):
    lines = []
    for d, cap in enumerate(PATTERN_CAPS):
        if cap is None:
            continue
        worst = max(rows, key=lambda r: r["rates"][d])
        lines.append(f"- every one-pattern player wins at most {pct(cap)} against {DIFFICULTIES[d]}: "
                     f"{goal(worst['rates'][d] <= cap)} (highest {pct(worst['rates'][d])}, {worst['pattern']})")
    for d, (lo, hi) in RANDOM_FLOORS.items():
        got = [r["rates"][d] for r in rows if r["random"]]
        ok = all(lo <= x <= hi for x in got)
        want = f"{pct(lo)} to {pct(hi)}" if hi < 1.0 else f"at least {pct(lo)}"
        lines.append(f"- random pressing wins {want} against {DIFFICULTIES[d]}: {goal(ok)} "
                     f"({', '.join(pct(x) for x in got)})")
    return lines


def hero_figures(matrix):
    names = matrix["heroes"]
    rates = matrix["win_rates"]
    n = len(names)
    rows = []
    for h in range(n):
        # As player 1 against every hero, and as player 2 against every hero.
        as_p1 = sum(rates[h]) / n
        as_p2 = sum(1 - rates[a][h] for a in range(n)) / n
        others = [rates[h][b] for b in range(n) if b != h] + [1 - rates[a][h] for a in range(n) if a != h]
        rows.append({"hero": names[h], "overall": (as_p1 + as_p2) / 2, "as_p1": as_p1, "as_p2": as_p2,
                     "mirror": rates[h][h], "worst": min(others), "best": max(others)})
    return rows


def load_heroes():
    heroes = []
    for f in sorted((ROOT / "assets" / "fighters").glob("*.json")):
        d = json.loads(f.read_text())
        heroes.append(d)
    heroes.sort(key=lambda d: d["id"])
    return heroes


def story_levels():
    """Every level's code and AI difficulty (its own, else by its place in the chapter)."""
    data = json.loads((ROOT / "assets" / "config" / "LevelsData.json").read_text())
    levels = []
    for chapter in data["LevelData"]:
        for i, level in enumerate(chapter["levels"]):
            levels.append((chapter["chapter"] * 100 + i + 1, level.get("difficulty", min(i + 1, 4))))
    return levels


def pct(x):
    return f"{100 * x:.1f}%"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sim", default=str(ROOT / "build" / "bin" / "velkan-sim"))
    parser.add_argument("--fights", type=int, default=200)
    parser.add_argument("--mirror-fights", type=int, default=1000)
    parser.add_argument("--story-fights", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--out", default=str(ROOT / "docs" / "balance"))
    parser.add_argument("--pattern-fights", type=int, default=4,
                        help="fights per pairing of heroes for each one-pattern player and difficulty")
    parser.add_argument("--pattern-heroes", type=int, default=0,
                        help="with --patterns-only: only the first N heroes (0: all)")
    parser.add_argument("--patterns-only", action="store_true",
                        help="only play the one-pattern players and print their table")
    parser.add_argument("--frame-data-only", action="store_true",
                        help="only rewrite docs/fight/frame-data.md from the fighter files")
    args = parser.parse_args()
    write_frame_data(ROOT / "docs" / "fight" / "frame-data.md")
    if args.frame_data_only:
        return
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    sim, n, seed = args.sim, args.fights, args.seed
    heroes = load_heroes()
    if args.patterns_only:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = submit_patterns(pool, sim, Path(tempfile.mkdtemp()), seed, args.pattern_fights,
                                   args.pattern_heroes or len(heroes))
        results = {k: f.result() for k, f in jobs.items()}
        rows = pattern_rows(results)
        print("\n".join(render_patterns(rows, args.pattern_fights) + [""] + pattern_goals(rows)))
        return

    print("matrix at Normal ...", file=sys.stderr)
    matrix_run = run_sim(sim, ["--matrix", "--fights", n, "--difficulty", 2, "--seed", seed, "--jobs", args.jobs,
                               "--matrix-png", out / "matrix.png"])
    matrix = matrix_run["matrix"]

    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for h in range(1, len(heroes) + 1):
            for d in range(1, 6):
                jobs[("curve", h, d)] = pool.submit(run_sim, sim, [
                    "--p1", h, "--p2", h, "--p1-difficulty", d, "--difficulty", d - 1, "--fights", n,
                    "--seed", seed * 1000 + h * 10 + d])
            jobs[("top", h, 0)] = pool.submit(run_sim, sim, [
                "--p1", h, "--p2", h, "--p1-difficulty", 5, "--difficulty", 0, "--fights", n,
                "--seed", seed * 1000 + h * 10 + 7])
            jobs[("mirror", h, 0)] = pool.submit(run_sim, sim, [
                "--p1", h, "--p2", h, "--difficulty", 2, "--fights", args.mirror_fights,
                "--seed", seed * 1000 + h * 10 + 8])
        script = out / "random_buttons.txt"
        random_buttons_script(script, seed)
        levels = story_levels()
        story_fights = max(1, args.story_fights)
        for code, _ in levels:
            jobs[("random", code, 0)] = pool.submit(run_sim, sim, [
                "--level", code, "--p1-inputs", script, "--fights", story_fights, "--seed", seed * 1000 + code])
            jobs[("normal_player", code, 0)] = pool.submit(run_sim, sim, [
                "--level", code, "--p1-difficulty", 2, "--fights", story_fights, "--seed", seed * 1000 + code + 1])
        jobs.update(submit_patterns(pool, sim, out, seed, args.pattern_fights, len(heroes)))
        results = {k: f.result() for k, f in jobs.items()}

    def rate(r):
        return r["wins"][0] / r["fights"] if r["fights"] else 0.0

    curve = []
    for h, hero in enumerate(heroes, start=1):
        row = {"hero": hero["name"], "steps": [rate(results[("curve", h, d)]) for d in range(1, 6)],
               "top_vs_bottom": rate(results[("top", h, 0)])}
        curve.append(row)
    story = [{"level": code, "difficulty": difficulty, "random_buttons": rate(results[("random", code, 0)]),
              "normal_player": rate(results[("normal_player", code, 0)]),
              "fights": results[("random", code, 0)]["fights"]} for code, difficulty in levels]
    figures = hero_figures(matrix)
    for h, row in enumerate(figures, start=1):
        row["mirror_long"] = rate(results[("mirror", h, 0)])
    chapters = {}
    for s in story:
        c = chapters.setdefault(s["level"] // 100, {"chapter": s["level"] // 100, "levels": 0, "random_buttons": 0.0,
                                                      "normal_player": 0.0})
        c["levels"] += 1
        c["random_buttons"] += s["random_buttons"]
        c["normal_player"] += s["normal_player"]
    for c in chapters.values():
        c["random_buttons"] /= c["levels"]
        c["normal_player"] /= c["levels"]
    combos = {"matrix_players": matrix_run["players"]}
    patterns = pattern_rows(results)
    rounds = {"knockouts": matrix_run.get("knockouts", 0), "time_overs": matrix_run.get("time_overs", 0)}

    report = {"fights_per_pairing": n, "mirror_fights": args.mirror_fights, "story_fights": story_fights,
              "seed": seed, "matrix": matrix, "heroes": figures, "curve": curve, "story": story,
              "chapters": [chapters[k] for k in sorted(chapters)], "players": combos,
              "patterns": patterns, "pattern_fights": args.pattern_fights, "rounds": rounds,
              "timing": matrix_run.get("timing", {})}
    (out / "report.json").write_text(json.dumps(report, indent=1) + "\n")
    (out / "report.md").write_text(render(report, heroes))
    print(f"wrote {out / 'report.md'}", file=sys.stderr)


def move_input(m):
    i = m.get("input", {})
    if "throw" in i:
        return "lp+lk" + (" back" if i["throw"] == "back" else "")
    parts = []
    if i.get("stance") == "crouch":
        parts.append("down")
    if i.get("stance") == "air":
        parts.append("air")
    if "direction" in i:
        parts.append(i["direction"])
    if "motion" in i:
        parts.append(i["motion"])
    parts.append("lp+hp" if m.get("super") else i.get("button", "sp"))
    return " ".join(parts)


def advantage(m):
    """On block and on hit, from the step the last hit box connects: every box of a
    multi-hit move lands (the simulation's frame-data test holds each hero to it),
    each later hit of the combo stunning one step less. The stun counts the step of
    the blow itself, as the simulation does. KD: a hit that knocks down."""
    boxes = m.get("hitBoxes") or [{}]
    last_from = boxes[-1].get("from", m["startup"])
    left = m["startup"] + m["active"] + m["recovery"] - last_from
    on_block = f"{m.get('blockstun', 8) - left:+d}"
    if m.get("knockdown") or any(b.get("knockdown") for b in boxes):
        return on_block, "KD"
    return on_block, f"{m.get('hitstun', 12) - (len(boxes) - 1) - left:+d}"


def write_frame_data(path):
    """The frame data of every hero, from the fighter files."""
    lines = ["# Frame data", "",
             "Written by `python3 scripts/balance_report.py --frame-data-only` from `assets/fighters/*.json`.",
             "Steps at 60 per second. On block / on hit: the attacker's advantage in steps when the move's",
             "last hit box connects on its first step: blockstun or hitstun (which counts the step of the blow)",
             "minus the steps the move has from that step on, each later hit of a combo stunning a step less;",
             "before hitstop, which changes nothing of it. Hit: high, low (block crouching), overhead (block standing),",
             "throw (unblockable). KD: knocks down.", ""]
    for d in load_heroes():
        lines += [f"## {d['name']} ({d.get('archetype', '')})", "",
                  f"Life {d['lifePoints']}, walk {d['walkSpeed']} / back {d['backSpeed']} units a step, "
                  f"jump {d['jumpVelocity']} up at gravity {d['gravity']} ({d['jumpSpeed']} sideways), "
                  f"weight {d.get('weight', 1)}.", "",
                  "| Move | Input | Start-up | Active | Recovery | Damage | Hit | On block | On hit | Notes |",
                  "|---|---|---|---|---|---|---|---|---|---|"]
        for m in d["moves"]:
            left = m["active"] + m["recovery"] - 1
            notes = []
            if m.get("knockdown"):
                notes.append("KD")
            if m.get("juggle"):
                notes.append("juggles")
            if m.get("special"):
                notes.append("special")
            if "invulnerable" in m:
                notes.append(f"invulnerable {m['invulnerable']['from']}-{m['invulnerable']['to']}")
            hit = m.get("hit", "high")
            damage = m["damage"]
            on_block = on_hit = ""
            if "grab" in m:
                g = m["grab"]
                hit = "throw"
                notes.append(f"range {g.get('range', 70)}" + (", lands behind" if g.get("back") else "") +
                             ("" if g.get("techable", True) else ", no tech"))
            elif "projectile" in m:
                p = m["projectile"]
                damage = p["damage"]
                hit = p.get("hit", "high")
                notes.append(f"projectile {p.get('height', 'mid')}, speed {p['speed']}")
            else:
                on_block, on_hit = advantage(m)
            if m.get("super"):
                notes.append("super")
            lines.append(f"| {m.get('name', m['id'])} | {move_input(m)} | {m['startup']} | {m['active']} | "
                         f"{m['recovery']} | {damage} | {hit} | {on_block} | {on_hit} | {', '.join(notes)} |")
        lines.append("")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines))


def goal(ok):
    return "met" if ok else "NOT met"


def render(r, heroes):
    m = r["matrix"]
    names = m["heroes"]
    rates = m["win_rates"]
    lines = ["# Balance report", "",
             f"Regenerated by `python3 scripts/balance_report.py` ({r['fights_per_pairing']} seeded fights per "
             f"pairing, seed {r['seed']}). Every figure is a win rate of player 1.", ""]
    lines += ["## Matrix at Normal", "", "Row: player 1's hero, column: player 2's hero. Heat map: `matrix.png`.", "",
              "| | " + " | ".join(names) + " |", "|---" * (len(names) + 1) + "|"]
    for i, name in enumerate(names):
        lines.append(f"| {name} | " + " | ".join(pct(x) for x in rates[i]) + " |")
    off = [rates[i][j] for i in range(len(names)) for j in range(len(names)) if i != j]
    mirrors = [h["mirror_long"] for h in r["heroes"]]
    overall = [h["overall"] for h in r["heroes"]]
    lines += ["", "## Per hero", "",
              f"Mirror: the hero against itself over {r['mirror_fights']} fights (the matrix's diagonal has "
              f"{r['fights_per_pairing']}). Worst and best: against the other heroes, on either side.", "",
              "| Hero | Archetype | Life | Walk | Overall | As player 1 | As player 2 | Mirror | Worst | Best |",
              "|---|---|---|---|---|---|---|---|---|---|"]
    for h, d in zip(r["heroes"], heroes):
        lines.append(f"| {h['hero']} | {d.get('archetype', '')} | {d['lifePoints']} | {d['walkSpeed']} | "
                     f"{pct(h['overall'])} | {pct(h['as_p1'])} | {pct(h['as_p2'])} | {pct(h['mirror_long'])} | "
                     f"{pct(h['worst'])} | {pct(h['best'])} |")
    lines += ["", "## Difficulty curve", "",
              "Each difficulty against the one below it, hero against itself.", "",
              "| Hero | " + " | ".join(f"{DIFFICULTIES[d]} vs {DIFFICULTIES[d - 1]}" for d in range(1, 6)) +
              " | Impossible vs Very easy |", "|---" * 7 + "|"]
    for c in r["curve"]:
        lines.append(f"| {c['hero']} | " + " | ".join(pct(x) for x in c["steps"]) + f" | {pct(c['top_vs_bottom'])} |")
    steps = [x for c in r["curve"] for x in c["steps"]]
    tops = [c["top_vs_bottom"] for c in r["curve"]]
    lines += ["", "## Story", "",
              f"A player pressing random buttons (`random_buttons.txt`) and a Normal AI player (the reference) "
              f"against every level, {r['story_fights']} fights each, as the first hero. The opponent's "
              f"difficulty is the level's (`assets/config/LevelsData.json`).", "",
              "| Chapter | Levels | Random buttons | Normal AI player |", "|---|---|---|---|"]
    for c in r["chapters"]:
        lines.append(f"| {c['chapter']} | {c['levels']} | {pct(c['random_buttons'])} | {pct(c['normal_player'])} |")
    lines += ["", "| Level | Difficulty | Random buttons | Normal AI player |", "|---|---|---|---|"]
    for s in r["story"]:
        lines.append(f"| {s['level'] // 100}-{s['level'] % 100} | {DIFFICULTIES[s['difficulty']]} | "
                     f"{pct(s['random_buttons'])} | {pct(s['normal_player'])} |")
    lines += ["", "## One-pattern players", "",
              f"Each player repeats one script (`assets/sim/patterns/`; random pressing: `random_buttons*.txt` here) "
              f"against the AI at each difficulty, every hero against every hero, {r['pattern_fights']} fights "
              f"per pairing as player 1 and as many as player 2. Every figure is the pattern player's win rate.", ""]
    lines += render_patterns(r["patterns"], r["pattern_fights"])
    refs = [c["normal_player"] for c in r["chapters"]]
    first = r["story"][0]["random_buttons"] if r["story"] else 0
    p = r["players"]["matrix_players"]
    hits = sum(o["hits"] for o in p)
    blocked = sum(o["blocked"] for o in p)
    ended = r["rounds"]["knockouts"] + r["rounds"]["time_overs"]
    timer = r["rounds"]["time_overs"] / ended if ended else 0.0
    lines += ["", "## Longest combo in the matrix", ""]
    for i, one in enumerate(p, start=1):
        c = one["longest_combo"]
        lines.append(f"- player {i}: {c['hits']} hits, {c['damage_pct']}% of a life bar, {c['steps']} steps; "
                     f"hits {one['hits']}, blocked {one['blocked']}, throws {one['throws']}, techs {one['techs']}, "
                     f"counter hits {one['counter_hits']}, supers {one['supers']}")
    lines += ["", "## Goals", "",
              f"- every hero's overall win rate 45% to 55%: {goal(all(0.45 <= x <= 0.55 for x in overall))} "
              f"({pct(min(overall))} to {pct(max(overall))})",
              f"- no pairing outside 35% to 65%: {goal(all(0.35 <= x <= 0.65 for x in off))} "
              f"({pct(min(off))} to {pct(max(off))})",
              f"- mirror matches 45% to 55%: {goal(all(0.45 <= x <= 0.55 for x in mirrors))} "
              f"({pct(min(mirrors))} to {pct(max(mirrors))})",
              f"- each difficulty beats the one below 60% to 80%: {goal(all(0.60 <= x <= 0.80 for x in steps))} "
              f"({pct(min(steps))} to {pct(max(steps))})",
              f"- the top beats the bottom in at least 95%: {goal(all(x >= 0.95 for x in tops))} ({pct(min(tops))} lowest)",
              f"- random buttons beat the first story level in at least half the attempts: {goal(first >= 0.5)} ({pct(first)})",
              f"- the chapters get harder (the reference player wins less in every chapter than in the one before): "
              f"{goal(all(b < a for a, b in zip(refs, refs[1:])))} ({' > '.join(pct(x) for x in refs)})",
              f"- no combo beyond 3 s (180 steps) or 60% of a life bar: "
              f"{goal(all(o['longest_combo']['steps'] <= 180 and o['longest_combo']['damage_pct'] <= 60 for o in p))}",
              f"- at Normal, blocked blows at least half as many as hits: {goal(2 * blocked >= hits)} "
              f"({blocked} blocked, {hits} hits)",
              f"- at Normal, fewer than 10% of rounds end on the timer: {goal(timer < 0.10)} ({pct(timer)})"]
    lines += pattern_goals(r["patterns"]) + [""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
