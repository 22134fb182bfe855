#!/usr/bin/env bash
# Builds the Windows (i686, static) dependencies once into build/deps/i686:
# libjpeg-turbo and libpng from Debian's source packages with Debian's patches,
# and GoogleTest from /usr/src/googletest. Stamp files make a second run a
# no-op; changing this script or the toolchain file rebuilds everything.
#
#   scripts/build-deps.sh                 build what is missing, then verify
#   scripts/build-deps.sh --check-reproducible
#                                         also build everything a second time
#                                         elsewhere and compare the archives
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

CHECK_REPRO=0
for arg in "$@"; do
  case $arg in
    --check-reproducible) CHECK_REPRO=1 ;;
    *) echo "usage: $0 [--check-reproducible]" >&2; exit 2 ;;
  esac
done

log() { printf 'build-deps: %s\n' "$*"; }
die() { printf 'build-deps: %s\n' "$*" >&2; exit 1; }

# Anything that changes the output changes the key, and a stale cache is
# rebuilt rather than trusted.
KEY=$(cat "${BASH_SOURCE[0]}" "$TOOLCHAIN" | sha256sum | cut -c1-16)
STAMPS="$DEPS/stamps"
stamp_ok() { [[ -f $STAMPS/$1 && $(cat "$STAMPS/$1") == "$KEY" ]]; }
stamp_set() { mkdir -p "$STAMPS"; echo "$KEY" >"$STAMPS/$1"; }

if ((!CHECK_REPRO)) && stamp_ok verified; then
  exit 0
fi

GENERATOR=(-G "Unix Makefiles")
command -v ninja >/dev/null 2>&1 && GENERATOR=(-G Ninja)
for tool in i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix cmake wine; do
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

# ---------------------------------------------------------------- verify

# A throwaway project must find all four packages through the toolchain file
# and run a program that uses each under Wine.
verify() { # PREFIX
  local prefix=$1 dir="$DEPS/verify"
  # shellcheck disable=SC2031 # the subshell only reads it
  rm -rf "$dir"
  mkdir -p "$dir/src"
  cat >"$dir/src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(deps_verify C CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GTest CONFIG REQUIRED)
foreach(lib IN LISTS ZLIB_LIBRARIES PNG_LIBRARIES JPEG_LIBRARIES)
  if(NOT lib MATCHES "\\.a$" OR lib MATCHES "\\.dll\\.a$")
    message(FATAL_ERROR "not a static archive: ${lib}")
  endif()
endforeach()
add_executable(deps_verify verify.cpp)
target_link_libraries(deps_verify PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB GTest::gmock_main)
# ctest runs the tests through the toolchain's Wine emulator
enable_testing()
include(GoogleTest)
gtest_discover_tests(deps_verify DISCOVERY_MODE PRE_TEST)
EOF
  cat >"$dir/src/verify.cpp" <<'EOF'
#include <cstdio>
#include <csetjmp>
#include <mutex>
#include <vector>
#include <png.h>
#include <jpeglib.h>
#include <zlib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(Deps, Versions) {
  EXPECT_STREQ(png_get_libpng_ver(nullptr), "1.6.39");
  EXPECT_STREQ(zlibVersion(), ZLIB_VERSION);
  EXPECT_EQ(JPEG_LIB_VERSION, 62);
}

TEST(Deps, JpegRoundTrip) {
  unsigned char pixels[8 * 8 * 3];
  for (unsigned i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&c, &out, &outSize);
  c.image_width = 8;
  c.image_height = 8;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < 8; ++y) {
    JSAMPROW row = pixels + y * 8 * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  ASSERT_GT(outSize, 100u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xD8);

  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, out, outSize);
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(d.image_width, 8u);
  jpeg_destroy_decompress(&d);
  free(out);
}

TEST(Deps, PngImageApi) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 4;
  img.height = 4;
  img.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> px(4 * 4 * 3, 0x80);
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr));
  std::vector<unsigned char> mem(size);
  ASSERT_TRUE(png_image_write_to_memory(&img, mem.data(), &size, 0, px.data(), 0, nullptr));
  EXPECT_EQ(mem[1], 'P');
}

TEST(Deps, PosixThreadsModel) {
  std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  EXPECT_THAT(std::vector<int>({1, 2}), ::testing::ElementsAre(1, 2));
}
EOF
  cmake -S "$dir/src" -B "$dir/build" "${GENERATOR[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQINGWU_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release >"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log" >&2; die "verify: configure failed"; }
  cmake --build "$dir/build" -j "$JOBS" >>"$dir/build.log" 2>&1 ||
    { tail -n 40 "$dir/build.log" >&2; die "verify: build failed"; }
  local exe="$dir/build/deps_verify.exe"
  # Only system DLLs: everything else must be linked in statically.
  local dlls
  dlls=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr "[:upper:]" "[:lower:]" |
    grep -Ev '^(kernel32|msvcrt|user32|advapi32|shell32|gdi32|ws2_32|ole32|api-ms-win-.*)\.dll$' || true)
  [[ -z $dlls ]] || die "verify: needs non-system DLLs: $dlls"

  (
    # shellcheck source=scripts/wine-env.sh
    source "$ROOT/scripts/wine-env.sh"
    qingwu_start_display
    qingwu_make_prefix "$dir/prefix"
    ctest --test-dir "$dir/build" --output-on-failure >"$dir/run.log" 2>&1 ||
      { cat "$dir/run.log" >&2; exit 1; }
    grep -q '100% tests passed, 0 tests failed out of 4' "$dir/run.log" ||
      { cat "$dir/run.log" >&2; exit 1; }
  ) || die "verify: the test program failed under Wine"
  log "verified: ZLIB, PNG, JPEG and GTest found; test program passed under Wine"
  # shellcheck disable=SC2031 # the subshell only reads it
  rm -rf "$dir"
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
for part in jpeg png gtest; do
  if ! stamp_ok $part; then
    t=$SECONDS
    log "building $part"
    "build_$part" "$BUILDROOT" "$PREFIX"
    stamp_set $part
    log "built $part in $((SECONDS - t)) s"
  fi
done
if ! stamp_ok verified; then
  verify "$PREFIX"
  stamp_set verified
fi
log "dependencies ready in $PREFIX ($((SECONDS - start)) s)"

if ((CHECK_REPRO)); then
  # Same sources, another build and install folder: the archives must match.
  other="$DEPS/repro"
  rm -rf "$other"
  for part in jpeg png gtest; do
    "build_$part" "$other/build" "$other/i686"
  done
  differ=0
  while IFS= read -r -d '' a; do
    rel=${a#"$PREFIX"/}
    if ! cmp -s "$a" "$other/i686/$rel"; then
      log "differs: $rel"
      differ=1
    fi
  done < <(find "$PREFIX/lib" -name '*.a' -print0)
  rm -rf "$other"
  ((differ == 0)) || die "archives are not reproducible"
  log "archives are byte-identical across two builds"
fi
