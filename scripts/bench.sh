#!/usr/bin/env bash
# Benchmarks qingwu.exe against a bare window program under Wine and prints
# the figures next to their targets (see docs/performance.md).
#
#   scripts/bench.sh [--runs N] [--clicks N] [--bare-args "ARGS"] [--repro]
#
#   --runs N     start-up runs of each program (default 15, at least 15 for
#                the documented figures)
#   --clicks N   price clicks and unbound clicks timed (default 1000)
#   --bare-args  switches for bare.exe's start-up runs, to attribute the
#                program's start-up time (e.g. "--load shell32.dll --ole";
#                see bench/bare.cpp); the targets hold for the plain baseline
#   --repro      afterwards run scripts/repro-check.sh on the committed HEAD
#
# Builds the win32 tree if needed, measures stripped copies of both programs
# (what ships) in build/bench/run, uses a fresh Wine prefix in
# build/bench-prefix, a private headless display and the zh locale. The
# figures are also written to build/bench/results.txt. QINGWU_DPI measures
# at another display scale (default 96).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS=15
CLICKS=1000
REPRO=0
BARE_ARGS=()
while (($#)); do
  case $1 in
    --runs) RUNS=${2:?--runs needs a number}; shift 2 ;;
    --clicks) CLICKS=${2:?--clicks needs a number}; shift 2 ;;
    --bare-args) BARE_ARGS=(--bare-args "${2:?--bare-args needs a value}"); shift 2 ;;
    --repro) REPRO=1; shift ;;
    *) echo "usage: $0 [--runs N] [--clicks N] [--bare-args ARGS] [--repro]" >&2; exit 2 ;;
  esac
done

log() { printf 'bench: %s\n' "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

for tool in cmake i686-w64-mingw32-strip wine Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing: run scripts/install-packages.sh"
done

# ---------------------------------------------------------------- build

cd "$ROOT"
"$ROOT/scripts/build-deps.sh"
if [[ ! -f build/win32/CMakeCache.txt ]]; then
  log "configuring the win32 tree"
  cmake --preset win32 >/dev/null
fi
log "building the win32 tree"
cmake --build --preset win32 -j "$(nproc)" --target qingwu >/dev/null

# The bench targets live in the program's tree once the top level adds
# bench/; until then they get a tree of their own with the same toolchain
# file and build type.
if grep -Eq '^[[:space:]]*add_subdirectory\([[:space:]]*bench[[:space:]]*\)' CMakeLists.txt; then
  cmake --build --preset win32 -j "$(nproc)" --target bare bench_driver >/dev/null
  BENCH_BIN=build/win32/bench
else
  tree=build/bench/tree
  if [[ ! -f $tree/CMakeCache.txt ]]; then
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' build/win32/CMakeCache.txt)
    cmake -S bench -B "$tree" --toolchain "$ROOT/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE="${build_type:-MinSizeRel}" >/dev/null
  fi
  cmake --build "$tree" -j "$(nproc)" >/dev/null
  BENCH_BIN=$tree/bench
fi

RUN=build/bench/run
rm -rf "$RUN"
mkdir -p "$RUN"
i686-w64-mingw32-strip -o "$RUN/qingwu.exe" build/win32/qingwu.exe
i686-w64-mingw32-strip -o "$RUN/bare.exe" "$BENCH_BIN/bare.exe"
cp "$BENCH_BIN/bench_driver.exe" "$RUN/"

# ---------------------------------------------------------------- measure

# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
BENCH_DPI=${QINGWU_DPI:-96}
QINGWU_HEADLESS=1 QINGWU_SCREEN=$(qingwu_scaled_size "$BENCH_DPI") qingwu_start_display
log "making a fresh prefix in build/bench-prefix"
qingwu_make_prefix "$ROOT/build/bench-prefix"
qingwu_dpi "$WINEPREFIX" "$BENCH_DPI"
qingwu_locale zh

winpath() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }

log "measuring ($RUNS start-up runs each, $CLICKS clicks each)"
if ! {
  echo "qingwu.exe as built: $(stat -c %s build/win32/qingwu.exe) bytes; measured below: stripped copies"
  wine "$RUN/bench_driver.exe" --qingwu "$(winpath "$RUN/qingwu.exe")" --bare "$(winpath "$RUN/bare.exe")" \
    --runs "$RUNS" --clicks "$CLICKS" "${BARE_ARGS[@]}"
} | tee build/bench/results.txt; then
  die "bench_driver failed"
fi

# The same start-up measured against a baseline that makes the program's
# system controls itself (no platform layer, no pictures): what remains
# between the two is the cost of our own code.
if ((${#BARE_ARGS[@]} == 0)); then
  log "measuring again against the baseline with the same system controls"
  if ! {
    echo
    echo "against bare.exe --icc --controls (the same system controls, made directly):"
    wine "$RUN/bench_driver.exe" --qingwu "$(winpath "$RUN/qingwu.exe")" --bare "$(winpath "$RUN/bare.exe")" \
      --runs "$RUNS" --clicks 10 --bare-args "--icc --controls" | grep -E "^start-up|^  (qingwu|bare)\.exe  |ratio [0-9.]+ +target <= 1.15|working set"
  } | tee -a build/bench/results.txt; then
    die "bench_driver failed"
  fi
fi

if ((REPRO)); then
  "$ROOT/scripts/repro-check.sh"
fi
