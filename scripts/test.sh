#!/usr/bin/env bash
# Installs what is missing, builds both trees once and runs every test: the
# native unit tests (ASan/UBSan), a bounded fuzz run of the picture loader,
# the checks of the built files, and the Windows tests under two Wines at
# once, the host's and the other Debian release's (scripts/other-wine.sh).
# Each Wine runs three lanes side by side, each on its own display with
# prefixes of its own (logs in build/lane-LANE-wineN.log):
#   in-process   the in-process suites, the soak, the scale tests and the
#                screenshot tour, in a Wine virtual desktop
#   variants     a small screen, high contrast, the English locale, and
#                every display scale (scripts/dpi-check.sh)
#   end-to-end   qingwu.exe driven with real input, URL protocols logged;
#                its texts under an English locale
# Screenshots land in build/screenshots/wine-N/.
#
#   scripts/test.sh                 everything
#   scripts/test.sh --lane LANE     one lane under the Wine at hand (after a build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tests=build/win32/tests

lane_in_process() {
  qingwu_make_prefix "build/$QINGWU_WINE_TAG/in-process"
  qingwu_reg desktop SIZE=1024x768
  ctest --preset win32 -L wine -j1 || fail "the in-process suites"
  # Pictures for people to look at, each checked against a fresh paint.
  (cd $tests/win32 && wine ./screenshot_tour.exe --gtest_brief=1 --shots "$root/$shots") || fail "the screenshot tour"
}

lane_variants() {
  local base="build/$QINGWU_WINE_TAG/base"
  qingwu_make_prefix "$base"
  qingwu_reg desktop SIZE=1024x768
  # On a screen smaller than the window, the window keeps its full size.
  qingwu_copy_prefix "$base" "build/$QINGWU_WINE_TAG/small-screen"
  qingwu_reg desktop SIZE=400x300
  (cd $tests/win32 && wine ./win32_tests.exe --gtest_filter='UnitKindsTest.MainWindow*') || fail "the small screen"
  # A high-contrast scheme set before the start: every text stays readable.
  qingwu_copy_prefix "$base" "build/$QINGWU_WINE_TAG/high-contrast"
  qingwu_reg high-contrast
  (cd $tests/win32 && wine ./win32_tests.exe --gtest_filter='ColourScheme.*') || fail "high contrast"
  # The pages as an English Windows with East Asian fonts shows them.
  qingwu_copy_prefix "$base" "build/$QINGWU_WINE_TAG/english"
  qingwu_reg cjk-names
  mkdir -p "$shots/en"
  (qingwu_locale en && cd $tests/win32 &&
    QINGWU_SCREENSHOT_DIR="$root/$shots/en" wine ./screenshot_tour.exe --gtest_filter='*EveryPage*') ||
    fail "the English pages"
  # The window at every display scale (QINGWU_TEST_DPIS).
  qingwu_copy_prefix "$base" "build/$QINGWU_WINE_TAG/scales"
  # shellcheck disable=SC2086 # a list on purpose
  # Its folders named here: a QINGWU_SCREENSHOT_DIR of the caller's would
  # give both Wines the same ones.
  QINGWU_SCREENSHOT_DIR="$root/$shots" bash scripts/dpi-check.sh "$WINEPREFIX" ${QINGWU_TEST_DPIS:-96 120 144 192} ||
    fail "the display scales"
}

lane_end_to_end() {
  local logger
  logger=$(qingwu_winpath "$root/$tests/e2e/url_logger.exe")
  qingwu_make_prefix "build/$QINGWU_WINE_TAG/end-to-end"
  # a .reg string doubles its backslashes
  qingwu_reg url-logger LOGGER="${logger//\\/\\\\}"
  export QINGWU_E2E_SCREENSHOT_DIR="$root/$shots/e2e" QINGWU_E2E_LOG_DIR="$root/build/$QINGWU_WINE_TAG/url-logs"
  ctest --preset win32 -L e2e -j1 || fail "the end-to-end suites"
  qingwu_locale en
  (cd $tests/e2e && wine ./e2e_tests.exe --gtest_filter='TextEncoding.*') || fail "the English texts"
}

if [[ ${1:-} == --lane ]]; then
  lane=$2
  set -E
  trap 'echo "test.sh: lane $lane stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
  source scripts/wine-env.sh
  shots=build/screenshots/$QINGWU_WINE_TAG
  mkdir -p "$shots"
  QINGWU_HEADLESS=1 qingwu_start_display
  qingwu_locale zh
  # a failed run is noted and the lane goes on, so that every run reports
  status=0
  fail() { echo "test.sh: $lane: $1 failed" >&2; status=1; }
  "lane_${lane//-/_}"
  exit "$status"
fi

jobs=$(nproc)
started=$SECONDS
step() { printf '== %s (%ds)\n' "$1" $((SECONDS - started)); }

bash scripts/install-packages.sh
bash scripts/build-deps.sh
step "the other Wine's root, beside the builds (build/other-wine.log)"
bash scripts/other-wine.sh --make >build/other-wine.log 2>&1 &
other_root=$!

step "native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

# The fuzzer needs only its own clang build: it runs beside the Windows build.
step "picture loader fuzzing (bounded, in the background)"
bash scripts/fuzz.sh "${QINGWU_FUZZ_SECONDS:-45}" >build/fuzz.log 2>&1 &
pids=($!) names=(fuzz) logs=(build/fuzz.log)

step "Windows build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"
wait "$other_root" || { cat build/other-wine.log; echo "FAILED: the other Wine's root" >&2; exit 1; }

step "checks of the built files, and the Windows tests under two Wines (logs in build/lane-*.log)"
ctest --preset win32 -LE 'e2e|wine|release' -j"$jobs" >build/lane-checks.log 2>&1 &
pids+=($!) names+=(checks) logs+=(build/lane-checks.log)
# Signing, refusals and --verify with throwaway keys; its own display and prefix.
ctest --preset win32 -L release >build/lane-release.log 2>&1 &
pids+=($!) names+=(release) logs+=(build/lane-release.log)
rm -f build/screenshots/wine-*/dpi-*/caption-lines.txt
# shellcheck disable=SC2086 # $wine: empty for the host's Wine
for wine in "" scripts/other-wine.sh; do
  name=$($wine wine --version | sed -E 's/^wine-([0-9.]+).*/Wine \1/') || name="the other Wine"
  for lane in in-process variants end-to-end; do
    log="build/lane-$lane-$(echo "$name" | sed -E 's/Wine ([0-9]+).*/wine\1/').log"
    $wine bash scripts/test.sh --lane "$lane" >"$log" 2>&1 &
    pids+=($!) names+=("$lane ($name)") logs+=("$log")
  done
done

failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
  step "${names[$i]} done"
done
# Both Wines break every radio box's caption into the same lines at every
# scale: the program's line breaker decides, not the system's.
same_captions() {
  local files=(build/screenshots/wine-*/dpi-*/caption-lines.txt) first
  ((${#files[@]} > 1)) || { echo "no caption lines of two Wines" >&2; return 1; }
  first=${files[0]%%/dpi-*}
  for file in "$first"/dpi-*/caption-lines.txt; do
    for other in build/screenshots/wine-*; do
      [[ $other == "$first" ]] || diff -u "$file" "$other/${file#"$first"/}" >&2 || return 1
    done
  done
}
same_captions || failed+=("the caption lines of both Wines")
for i in "${!pids[@]}"; do
  printf '\n---- %s\n' "${names[$i]}"
  if [[ ${names[$i]} == fuzz ]]; then tail -n 3 "${logs[$i]}"; else cat "${logs[$i]}"; fi
done
if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
step "all tests passed; screenshots in build/screenshots/wine-*"
