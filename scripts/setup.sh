#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Idempotent; runs as root or through sudo. Downloads nothing else.
set -euo pipefail

packages=(
  cmake g++ pkg-config
  libsqlite3-dev libsqlitecpp-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libhowardhinnant-date-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  fonts-dejavu-core
  libcpp-httplib-dev libpqxx-dev
  # the test command only: the server tests start a PostgreSQL cluster of their own
  postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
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
