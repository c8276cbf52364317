#!/usr/bin/env bash
# Builds everything and starts the game. The reference game server is started
# on 127.0.0.1:8780 for the game's run unless one already listens there.
# Without a display the game plays a headless demonstration fight instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bin=build/bin
data_dir=${VELKAN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/velkan}
mkdir -p "$data_dir"

server_pid=""
if [ -x "$bin/velkan-server" ] && ! (exec 3<>/dev/tcp/127.0.0.1/8780) 2>/dev/null; then
  "$bin/velkan-server" --port 8780 --db "$data_dir/server.db" >"$data_dir/server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  # Give it a moment to listen, so the first login already finds it.
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/8780) 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$bin/velkan" "$@"
else
  echo "play: no display found; playing a headless demonstration fight"
  "$bin/velkan" --headless --autoplay story --fights 1 "$@"
fi
