#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing.
#   scripts/setup.sh play   the game's own build and runtime packages
#   scripts/setup.sh test   those, plus the test, benchmark, fuzzing,
#                           sanitizer, PostgreSQL and packaging tools (default)
# Idempotent; runs as root or through sudo. Downloads nothing else.
set -euo pipefail

mode="${1:-test}"

# Building and running the game, its simulator and the reference server.
play_packages=(
  cmake g++ pkg-config
  libsqlite3-dev libsqlitecpp-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libhowardhinnant-date-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  fonts-dejavu-core
  libcpp-httplib-dev libpqxx-dev
)

# Tests (GoogleTest, window tests on a virtual display), benchmarks, fuzzing
# and sanitizers (clang), PostgreSQL for the server's tests, formatting, CI's
# compiler cache, the packaging checks
# (desktop entry, Debian package dependencies).
test_packages=(
  # the server tests start a PostgreSQL cluster of their own
  postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  ccache
  clang-format-14
  desktop-file-utils dpkg-dev file
)

case "$mode" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages for $mode present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and no root rights or sudo to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
