#!/usr/bin/env bash
# Builds the Windows (i686, static) dependencies once into build/deps/i686:
# libjpeg-turbo and libpng from Debian's source packages with Debian's patches,
# and GoogleTest from /usr/src/googletest. Stamp files make a second run a
# no-op; changing this script or the toolchain file rebuilds everything. The
# program's own build and its import check prove that the libraries link.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="$ROOT/build/deps"
TOOLCHAIN="$ROOT/cmake/mingw-i686.cmake"
JOBS=$(nproc)

JPEG_VERSION=2.1.5
PNG_VERSION=1.6.39
# The newest libpng revision has been seen to 404 for its .dsc; this one was
# complete on the mirrors.
PNG_PINNED=1.6.39-2+deb12u5

log() { printf 'build-deps: %s\n' "$*"; }
die() { printf 'build-deps: %s\n' "$*" >&2; exit 1; }

# Anything that changes the output changes the key, and a stale cache is
# rebuilt rather than trusted.
KEY=$(cat "${BASH_SOURCE[0]}" "$TOOLCHAIN" | sha256sum | cut -c1-16)
STAMPS="$DEPS/stamps"
stamp_ok() { [[ -f $STAMPS/$1 && $(cat "$STAMPS/$1") == "$KEY" ]]; }
stamp_set() { mkdir -p "$STAMPS"; echo "$KEY" >"$STAMPS/$1"; }

PARTS=(jpeg png gtest)
all_built() {
  local part
  for part in "${PARTS[@]}"; do stamp_ok "$part" || return 1; done
}
all_built && exit 0

GENERATOR=(-G "Unix Makefiles")
command -v ninja >/dev/null 2>&1 && GENERATOR=(-G Ninja)
for tool in i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix cmake; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run scripts/install-packages.sh"
done
[[ -f /usr/i686-w64-mingw32/lib/libz.a ]] || die "mingw zlib is missing: run scripts/install-packages.sh"
[[ -f /usr/src/googletest/CMakeLists.txt ]] || die "/usr/src/googletest is missing: run scripts/install-packages.sh"

# ---------------------------------------------------------------- sources

# apt-get with a private deb-src list, lists dir and cache, so the system's
# apt configuration and state are left alone.
APT_DIR="$DEPS/apt"
APT_OPTS=()
apt_private_setup() {
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/parts"
  local list="$APT_DIR/deb-src.sources"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  elif [[ -f /etc/apt/sources.list ]]; then
    list="$APT_DIR/deb-src.list"
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$list"
  else
    die "no Debian sources configured in /etc/apt"
  fi
  APT_OPTS=(
    -o "Dir::Etc::SourceParts=$APT_DIR/parts"
    -o "Dir::Etc::SourceList=$list"
    -o "Dir::State::Lists=$APT_DIR/lists"
    -o "Dir::Cache=$APT_DIR/cache"
    -o "APT::Sandbox::User=$(id -un)"
  )
  if [[ ! -f $APT_DIR/updated ]]; then
    log "apt-get update (private deb-src lists)"
    apt-get "${APT_OPTS[@]}" -q update >"$APT_DIR/update.log" 2>&1 ||
      { cat "$APT_DIR/update.log" >&2; die "apt-get update failed"; }
    touch "$APT_DIR/updated"
  fi
}

# fetch_source NAME DIRGLOB SPEC... : unpacks the first SPEC that downloads
# whole into build/deps/src and prints the unpacked folder.
fetch_source() {
  local name=$1 glob=$2
  shift 2
  local src="$DEPS/src"
  mkdir -p "$src"
  if [[ -f $src/$name.dir ]] && [[ -d $(cat "$src/$name.dir") ]]; then
    cat "$src/$name.dir"
    return 0
  fi
  [[ ${#APT_OPTS[@]} -gt 0 ]] || apt_private_setup >&2
  local spec dir
  for spec in "$@"; do
    log "apt-get source $spec" >&2
    # shellcheck disable=SC2086 # a glob on purpose
    rm -rf "${src:?}"/$glob
    if (cd "$src" && apt-get "${APT_OPTS[@]}" -q source "$spec") >>"$src/$name.log" 2>&1; then
      dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$glob" | head -n1)
      if [[ -n $dir && -d $dir/debian ]]; then
        echo "$dir" >"$src/$name.dir"
        echo "$dir"
        return 0
      fi
    fi
    log "apt-get source $spec failed (see $src/$name.log)" >&2
  done
  return 1
}

# Timestamps that leak into the libraries (libjpeg-turbo's BUILD string) come
# from the package's changelog instead of today.
changelog_epoch() {
  dpkg-parsechangelog -l "$1/debian/changelog" -S Timestamp 2>/dev/null || echo 0
}

# ---------------------------------------------------------------- builds

# cmake_build NAME SOURCE BUILD PREFIX ARGS...
cmake_build() {
  local name=$1 src=$2 build=$3 prefix=$4
  shift 4
  rm -rf "$build"
  mkdir -p "$(dirname "$build")"
  cmake -S "$src" -B "$build" "${GENERATOR[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DQINGWU_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; die "$name: configure failed"; }
  cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; die "$name: build failed"; }
  cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; die "$name: install failed"; }
}

# The program links only the decoders: built for size, one section per
# function, so that the linker can drop everything it does not call; C code
# needs no unwind tables; and the few messages they format use the system
# C runtime's printf rather than linking mingw's own copy of it.
SIZE_FLAGS="-ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -D__USE_MINGW_ANSI_STDIO=0"

build_jpeg() { # BUILDROOT PREFIX
  local src epoch
  src=$(fetch_source libjpeg-turbo "libjpeg-turbo-*" libjpeg-turbo) || die "cannot fetch libjpeg-turbo"
  [[ $(basename "$src") == libjpeg-turbo-$JPEG_VERSION ]] || die "expected libjpeg-turbo $JPEG_VERSION, got $src"
  epoch=$(changelog_epoch "$src")
  CFLAGS="${CFLAGS:-} $SIZE_FLAGS" SOURCE_DATE_EPOCH=$epoch \
    cmake_build libjpeg-turbo "$src" "$1/libjpeg-turbo" "$2" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DBUILD="$(date -u -d "@$epoch" +%Y%m%d)"
}

build_png() { # BUILDROOT PREFIX
  local src
  src=$(fetch_source libpng "libpng1.6-*" libpng1.6 "libpng1.6=$PNG_PINNED") || die "cannot fetch libpng"
  [[ $(basename "$src") == libpng1.6-$PNG_VERSION ]] || die "expected libpng $PNG_VERSION, got $src"
  CFLAGS="${CFLAGS:-} $SIZE_FLAGS" SOURCE_DATE_EPOCH=$(changelog_epoch "$src") \
    cmake_build libpng "$src" "$1/libpng" "$2" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON
}

build_gtest() { # BUILDROOT PREFIX
  # the copy outside the tree gets its own prefix map, for stable __FILE__s
  # (through the environment, so the toolchain's own flags still apply)
  CFLAGS="${CFLAGS:-} -ffile-prefix-map=/usr/src/googletest=googletest" \
    CXXFLAGS="${CXXFLAGS:-} -ffile-prefix-map=/usr/src/googletest=googletest" \
    cmake_build googletest /usr/src/googletest "$1/googletest" "$2" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# ---------------------------------------------------------------- main

PREFIX="$DEPS/i686"
BUILDROOT="$DEPS/build"

# A stamp from another key means the build cache is stale as a whole (the
# downloaded sources are kept).
for f in "$STAMPS"/*; do
  if [[ -f $f && $(cat "$f") != "$KEY" ]]; then
    log "script or toolchain changed: rebuilding"
    rm -rf "$PREFIX" "$BUILDROOT" "$STAMPS"
    break
  fi
done

start=$SECONDS
for part in "${PARTS[@]}"; do
  if ! stamp_ok "$part"; then
    t=$SECONDS
    log "building $part"
    "build_$part" "$BUILDROOT" "$PREFIX"
    stamp_set "$part"
    log "built $part in $((SECONDS - t)) s"
  fi
done
log "dependencies ready in $PREFIX ($((SECONDS - start)) s)"
