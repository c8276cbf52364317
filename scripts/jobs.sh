#!/usr/bin/env bash
# Prints how many compile jobs this machine can take: one per processor, but
# no more than one per ~1.5 GB of available memory (a C++ compile of the game
# can take that much), and at least one.
set -euo pipefail
cpus=$(nproc 2>/dev/null || echo 2)
avail_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
jobs=$cpus
if [ -n "$avail_kb" ]; then
  by_memory=$(( avail_kb / (1536 * 1024) ))
  (( by_memory < jobs )) && jobs=$by_memory
fi
(( jobs < 1 )) && jobs=1
echo "$jobs"
