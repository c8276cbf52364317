#!/usr/bin/env bash
# Builds the game for a (phone) web browser into build-web/: our own page
# (index.html), velkan.js, velkan.wasm and velkan.data (the packed assets),
# and velkan-sim.js for node (the replay check).
#
#   1. installs what it needs from Debian: emscripten, and the source packages
#      of the libraries the game links, through a deb-src entry of our own
#      (/etc/apt/sources.list.d/velkan-deb-src.sources) for the same archive
#      and suites the machine's own entries use;
#   2. builds those libraries with emcc once into a cache folder outside the
#      build tree ($VELKAN_WEB_CACHE, else ~/.cache/velkan-web), reused while
#      emcc's and the packages' versions are unchanged;
#   3. builds the game with emcc (through ccache when it is installed).
#
# Nothing else is downloaded. Runs as root or through sudo for the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${VELKAN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velkan-web}
jobs=${VELKAN_JOBS:-$(bash scripts/jobs.sh)}
say() { echo "web: $*"; }
fail() { echo "web: $*" >&2; exit 1; }

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || fail "needs root rights or sudo to install packages"
  sudo_cmd=(sudo)
fi

# --- 1. packages --------------------------------------------------------------
# emscripten; dpkg-dev unpacks source packages; tcl makes SQLite's single-file
# source; the header-only libraries and the font come from their -dev packages.
packages=(emscripten dpkg-dev tcl nodejs gzip pkg-config
          nlohmann-json3-dev libhowardhinnant-date-dev libcli11-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The source entries: one deb-src stanza for each of the machine's Debian
# deb stanzas (same URIs, suites, components and keyring).
src_list=/etc/apt/sources.list.d/velkan-deb-src.sources
if [ ! -f "$src_list" ]; then
  entries=$(python3 - <<'PY'
import glob
stanzas = []
for name in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    if name.endswith('velkan-deb-src.sources'):
        continue
    for block in open(name).read().split('\n\n'):
        fields = {}
        for line in block.splitlines():
            if line.startswith('#') or ':' not in line:
                continue
            key, value = line.split(':', 1)
            fields[key.strip()] = value.strip()
        if 'deb' in fields.get('Types', '').split() and 'debian' in fields.get('URIs', ''):
            stanza = ['Types: deb-src', 'URIs: ' + fields['URIs'], 'Suites: ' + fields['Suites'],
                      'Components: ' + fields.get('Components', 'main')]
            if 'Signed-By' in fields:
                stanza.append('Signed-By: ' + fields['Signed-By'])
            stanzas.append('\n'.join(stanza))
print('\n\n'.join(stanzas))
PY
)
  if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
    entries=$(grep -E '^deb\s' /etc/apt/sources.list | sed 's/^deb /deb-src /' || true)
    src_list=/etc/apt/sources.list.d/velkan-deb-src.list
  fi
  [ -n "$entries" ] || fail "found no Debian entry in /etc/apt to derive a deb-src entry from"
  say "adding the source entries $src_list"
  printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$src_list" > /dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi

# --- 2. the libraries, once per set of versions ---------------------------------
sources=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype sqlite3 fmtlib sqlitecpp spdlog)
versions="emcc $(emcc -dumpversion)"
for s in "${sources[@]}"; do
  v=$(apt-cache showsrc "$s" 2>/dev/null | awk '/^Version:/ { print $2; exit }')
  [ -n "$v" ] || fail "no source package $s (is $src_list in place and apt-get update done?)"
  versions+=" $s $v"
done
key=$(printf '%s' "$versions" | sha1sum | cut -c1-12)
prefix="$cache/libs-$key"
if [ -f "$prefix/.complete" ]; then
  say "libraries reused from $prefix"
else
  say "building the libraries into $prefix ($versions)"
  work="$cache/work-$key"
  rm -rf "$work" "$prefix"
  mkdir -p "$work/src" "$prefix/include" "$prefix/lib"
  (cd "$work/src" && apt-get source -qq "${sources[@]}" > "$work/source.log" 2>&1) ||
    { tail -n 20 "$work/source.log"; fail "apt-get source failed"; }
  srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
  # The C++ libraries throw: built with the same exception model as the game.
  cxxflags="-fwasm-exceptions"
  lib() {
    local name=$1 dir; dir=$(srcdir "$2"); shift 2
    [ -n "$dir" ] || fail "no unpacked source for $name"
    mkdir -p "$work/build/$name"
    if ! (cd "$work/build/$name" &&
          emcmake cmake "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
            "-DCMAKE_CXX_FLAGS=$cxxflags" "$@" > configure.log 2>&1 &&
          emmake make -j "$jobs" install > build.log 2>&1); then
      tail -n 30 "$work/build/$name/configure.log" "$work/build/$name/build.log" 2>/dev/null
      fail "building $name failed"
    fi
    say "built $name"
  }
  lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    "-DSDL2_DIR=$prefix/lib/cmake/SDL2"
  lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_SAMPLES=OFF "-DSDL2_DIR=$prefix/lib/cmake/SDL2"
  # The game's sounds are made in memory: the mixer needs no decoders.
  lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON "-DSDL2_DIR=$prefix/lib/cmake/SDL2"
  lib fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
  # SQLite: its single-file source, made with the native tools, then emcc.
  sqlite_dir=$(srcdir sqlite3)
  mkdir -p "$work/build/sqlite"
  (cd "$work/build/sqlite" && "$sqlite_dir/configure" > configure.log 2>&1 && make sqlite3.c > build.log 2>&1 &&
   emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION &&
   emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") ||
    fail "building sqlite failed (see $work/build/sqlite)"
  say "built sqlite"
  lib sqlitecpp sqlitecpp -DSQLITECPP_INTERNAL_SQLITE=OFF -DSQLITECPP_RUN_CPPLINT=OFF \
    -DSQLITECPP_RUN_CPPCHECK=OFF -DSQLITECPP_BUILD_TESTS=OFF -DSQLITECPP_BUILD_EXAMPLES=OFF \
    -DSQLITECPP_USE_STACK_PROTECTION=OFF "-DSQLite3_INCLUDE_DIR=$prefix/include" \
    "-DSQLite3_LIBRARY=$prefix/lib/libsqlite3.a"
  lib spdlog spdlog -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF \
    -DSPDLOG_NO_THREAD_ID=ON "-Dfmt_DIR=$prefix/lib/cmake/fmt"
  # Header-only libraries, as Debian's -dev packages install them.
  cp -r /usr/include/nlohmann /usr/include/date /usr/include/CLI "$prefix/include/"
  printf '%s\n' "$versions" > "$prefix/.complete"
  rm -rf "$work"
  say "libraries ready"
fi

# --- 3. the game -----------------------------------------------------------------
# emcc's JavaScript optimiser needs Debian's node modules (node-acorn), which a
# node from elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
launcher=()
if command -v ccache > /dev/null; then
  # em++ is clang underneath; paths below the checkout count relative to it.
  export CCACHE_COMPILERTYPE=clang CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if ! emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELKAN_WEB_PREFIX="$prefix" \
      "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O2" \
      -DVELKAN_PCH=OFF -DVELKAN_WERROR=ON "-DVELKAN_UNITY=${VELKAN_UNITY:-ON}" "${launcher[@]}" \
      > build-web.configure.log 2>&1; then
  tail -n 40 build-web.configure.log
  fail "configuring build-web failed"
fi
say "building build-web with $jobs jobs"
cmake --build build-web -j "$jobs" --target velkan_web velkan-sim velkan_web_floor || fail "building build-web failed"
for f in index.html velkan.js velkan.wasm velkan.data velkan-sim.js velkan-sim.wasm; do
  [ -s "build-web/$f" ] || fail "build-web/$f was not made"
done
total=$(cat build-web/index.html build-web/velkan.js build-web/velkan.wasm build-web/velkan.data | gzip -9 | wc -c)
say "build-web ready: page, js, wasm and data $(( total / 1024 )) KiB gzipped"
