#!/usr/bin/env bash
# The browser build tested as CI runs it: builds it (scripts/web.sh), serves
# it with the native velkan-server --web on a free port, drives it in
# Debian's chromium with playwright-core (web/browser, pinned in its
# package-lock.json) at a phone's page, and checks that a fight gives the
# same checksums in both builds: a replay recorded by the native game is
# checked by velkan-sim under node, and the replay the browser recorded is
# checked by the native velkan-sim.
#
#   bash scripts/web_test.sh [NATIVE_BUILD]   (default build-test, as scripts/test.sh makes it)
#
# Browser screenshots go to $VELKAN_WEB_SCREENS when it is set (docs/screens).
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build-test}
say() { echo "web-test: $*"; }
fail() { echo "web-test: $*" >&2; exit 1; }
for program in velkan velkan-sim velkan-server; do
  [ -x "$native/bin/$program" ] || fail "$native/bin/$program is missing (bash scripts/test.sh builds it)"
done

bash scripts/web.sh

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! command -v chromium > /dev/null; then
  say "installing chromium"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
(cd web/browser && npm ci --no-audit --no-fund --silent) || fail "npm ci in web/browser failed"

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server on a free port; it says where it listens.
"$native/bin/velkan-server" --port 0 --db "$work/server.db" --web build-web > "$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2> /dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "velkan-server did not start"; }
say "serving build-web on http://127.0.0.1:$port/"

screens=()
[ -n "${VELKAN_WEB_SCREENS:-}" ] && screens=(--screens "$(realpath "$VELKAN_WEB_SCREENS")")
(cd web/browser && node browser_test.mjs --url "http://127.0.0.1:$port" --replay-out "$work/browser-replay.json" \
   "${screens[@]}") || { tail -n 20 "$work/server.log"; fail "the browser test failed"; }

# The same fight in both builds.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
"$native/bin/velkan" --headless --autoplay story --fights 1 --seed 9 --data-dir "$work/native" > /dev/null
native_replay=$(find "$work/native/replays" -name 'replay-*.json' | sort | tail -n 1)
[ -n "$native_replay" ] || fail "the native game kept no replay"
node --no-experimental-fetch build-web/velkan-sim.js --replay "$native_replay" --assets assets ||
  fail "the browser build's velkan-sim does not replay the native game's fight ($native_replay)"
say "a replay recorded natively replays in the browser build with the same checksums"
"$native/bin/velkan-sim" --replay "$work/browser-replay.json" --assets assets ||
  fail "the native velkan-sim does not replay the fight recorded in the browser"
say "a replay recorded in the browser replays natively with the same checksums"
say "passed"
