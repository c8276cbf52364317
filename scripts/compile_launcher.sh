#!/usr/bin/env bash
# The compiler launcher of the scripted builds (scripts/test.sh, scripts/sanitizers.sh):
# runs one compile command, through ccache when the build uses it, and says so
# when the compiler did not finish but was killed by a signal. A compiler the
# kernel kills for want of memory otherwise leaves only make's "Error 1".
"$@"
rc=$?
if (( rc > 128 )); then
  out="?"
  prev=""
  for arg in "$@"; do
    [[ $prev == -o ]] && out=$arg
    prev=$arg
  done
  avail_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo "?")
  echo "compile: the compiler was killed (exit status $rc) while making $out, most likely for want" \
       "of memory ($avail_mb MB available now): build again with fewer jobs (VELKAN_JOBS=N)" >&2
fi
exit "$rc"
