#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test: the
# native unit tests (ASan/UBSan), a bounded fuzz run of the picture loader,
# and the Windows tests under Wine. The Windows tests run in two lanes at
# once, each on a private display with a fresh prefix of its own: the
# in-process suites in a Wine virtual desktop, the end-to-end suites with
# real input on a plain display. Screenshots land in build/screenshots.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs=$(nproc)
started=$SECONDS
step() { printf '== %s (%ds)\n' "$1" $((SECONDS - started)); }

bash scripts/install-packages.sh
bash scripts/build-deps.sh

step "native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

# The fuzzer needs only its own clang build: it runs beside the Windows build.
step "picture loader fuzzing (bounded, in the background)"
bash scripts/fuzz.sh "${QINGWU_FUZZ_SECONDS:-45}" >build/fuzz.log 2>&1 &
fuzz=$!

step "Windows build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"

# In-process tests, the soak and the screenshots, inside a Wine virtual
# desktop: title bars are drawn, and no window waits for a window manager.
lane_in_process() {
  source scripts/wine-env.sh
  trap qingwu_cleanup EXIT
  QINGWU_HEADLESS=1 qingwu_start_display
  qingwu_locale zh
  qingwu_make_prefix "$root/build/wine-test-prefix"
  qingwu_virtual_desktop "$WINEPREFIX"
  mkdir -p build/screenshots/en
  QINGWU_SCREENSHOT_DIR="$root/build/screenshots" ctest --preset win32 -LE 'e2e|release' -j1
  # On a screen smaller than the window, the window keeps its full size.
  qingwu_virtual_desktop "$WINEPREFIX" 400x300
  (cd build/win32/tests/win32 && wine ./win32_tests.exe --gtest_filter='UnitKindsTest.MainWindow*')
  qingwu_virtual_desktop "$WINEPREFIX"
  # A high-contrast scheme set before the start: every text stays readable.
  qingwu_colour_scheme "$WINEPREFIX" high-contrast
  (cd build/win32/tests/win32 && wine ./win32_tests.exe --gtest_filter='ColourScheme.*')
  qingwu_colour_scheme "$WINEPREFIX" restore
  # The window at other display scales (QINGWU_TEST_DPIS); leaves the prefix at 96.
  bash scripts/dpi-check.sh "$WINEPREFIX" ${QINGWU_TEST_DPIS:-96 120 144 192}
  # The pages as an English Windows with East Asian fonts shows them.
  qingwu_locale en
  qingwu_east_asian_fonts "$WINEPREFIX"
  (cd build/win32/tests/win32 && QINGWU_SCREENSHOT_DIR="$root/build/screenshots/en" \
    wine ./screenshot_tour.exe --gtest_filter='*EveryPage*')
}

# qingwu.exe driven with real input on a plain display, the URL protocols
# registered to the logging program; then its texts under an English locale
# (code page 1252).
lane_end_to_end() {
  source scripts/wine-env.sh
  trap qingwu_cleanup EXIT
  QINGWU_HEADLESS=1 qingwu_start_display
  qingwu_locale zh
  qingwu_make_prefix "$root/build/wine-e2e-prefix"
  qingwu_register_url_logger "$WINEPREFIX" "Z:${root//\//\\}\\build\\win32\\tests\\e2e\\url_logger.exe"
  ctest --preset win32 -L e2e -j1
  qingwu_locale en
  (cd build/win32/tests/e2e && wine ./e2e_tests.exe --gtest_filter='TextEncoding.*')
}

step "Windows tests under Wine, two lanes, and the release tests beside them (logs in build/lane-*.log)"
(lane_in_process) >build/lane-in-process.log 2>&1 &
in_process=$!
(lane_end_to_end) >build/lane-end-to-end.log 2>&1 &
end_to_end=$!
# Signing, refusals and --verify with throwaway keys; its own display and prefix.
ctest --preset win32 -L release >build/lane-release.log 2>&1 &
release=$!
failed=()
wait "$in_process" || failed+=(in-process)
step "in-process lane done"
wait "$end_to_end" || failed+=(end-to-end)
step "end-to-end lane done"
wait "$release" || failed+=(release)
for lane in in-process end-to-end release; do
  printf '\n---- lane %s\n' "$lane"
  cat "build/lane-$lane.log"
done

if ! wait "$fuzz"; then
  tail -n 60 build/fuzz.log
  echo "fuzzing found a problem: see build/fuzz.log and build/fuzz/artifacts" >&2
  failed+=(fuzz)
fi
step "fuzzing done"
tail -n 3 build/fuzz.log

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
step "all tests passed; screenshots in build/screenshots and build/win32/tests/e2e/screenshots"
