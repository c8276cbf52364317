#!/usr/bin/env bash
# Installs the game's own packages, builds only the game and the reference
# server, and starts the game. The reference game server is started on
# 127.0.0.1:8780 for the game's run unless one already listens there.
# Without a display the game plays a headless demonstration fight instead.
# The game replaces this script's process (a signal sent to it reaches the
# game); a small watcher stops the server when the game has ended, however
# it ended.
#
#   bash scripts/play.sh --web   builds the browser build (scripts/web.sh) and
#                                serves it with the game server on port 8780 of
#                                every address of this machine, for a phone's
#                                browser in the same network.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
if [ "${1:-}" = "--web" ]; then
  bash scripts/web.sh
  jobs=${VELKAN_BUILD_JOBS:-$(bash scripts/jobs.sh)}
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs" --target velkan-server
  data_dir=${VELKAN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/velkan}
  mkdir -p "$data_dir"
  address=$(hostname -I 2>/dev/null | awk '{ print $1 }')
  echo "play: open http://${address:-127.0.0.1}:8780/ on a phone in the same network (here: http://127.0.0.1:8780/)"
  exec build/bin/velkan-server --host 0.0.0.0 --port 8780 --db "$data_dir/server.db" --web build-web
fi
jobs=${VELKAN_BUILD_JOBS:-$(bash scripts/jobs.sh)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "play: building the game with $jobs jobs"
cmake --build build -j "$jobs" --target velkan velkan-server
bin=build/bin
data_dir=${VELKAN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/velkan}
mkdir -p "$data_dir"

if ! (exec 3<>/dev/tcp/127.0.0.1/8780) 2>/dev/null; then
  "$bin/velkan-server" --port 8780 --db "$data_dir/server.db" >"$data_dir/server.log" 2>&1 &
  server_pid=$!
  # $$ stays this process's id after exec: the game's. The watcher ignores
  # the terminal's Ctrl+C (the server and the game get it themselves).
  ( trap '' INT; tail --pid=$$ -f /dev/null; kill "$server_pid" 2>/dev/null ) </dev/null >/dev/null 2>&1 &
  # Give it a moment to listen, so the first login already finds it.
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/8780) 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/velkan" "$@"
fi
echo "play: no display found; playing a headless demonstration fight"
exec "$bin/velkan" --headless --autoplay story --fights 1 "$@"
