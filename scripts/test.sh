#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs every test: the
# native unit tests (ASan/UBSan), a bounded fuzz run of the picture loader,
# and the Windows tests under Wine on a private display and a fresh prefix.
# Screenshots land in build/screenshots.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs=$(nproc)

bash scripts/install-packages.sh
bash scripts/build-deps.sh

echo "== native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== picture loader fuzzing (bounded)"
# The fuzzer reports every new input; keep that in a log and show the end.
if ! bash scripts/fuzz.sh "${QINGWU_FUZZ_SECONDS:-45}" >build/fuzz.log 2>&1; then
  tail -n 60 build/fuzz.log
  echo "fuzzing found a problem: see build/fuzz.log and build/fuzz/artifacts" >&2
  exit 1
fi
tail -n 3 build/fuzz.log

echo "== Windows build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"

echo "== Windows tests under Wine"
source scripts/wine-env.sh
QINGWU_HEADLESS=1 qingwu_start_display
mkdir -p build/screenshots
export QINGWU_SCREENSHOT_DIR="$root/build/screenshots"
qingwu_locale zh

# In-process tests, the soak and the screenshots run inside a Wine virtual
# desktop: title bars are drawn, and no window waits for a window manager.
qingwu_make_prefix "$root/build/wine-test-prefix"
qingwu_virtual_desktop "$WINEPREFIX"
ctest --preset win32 -LE e2e -j1

# End-to-end tests drive qingwu.exe with real input on the plain display,
# with the URL protocols registered to the logging program.
qingwu_make_prefix "$root/build/wine-e2e-prefix"
qingwu_register_url_logger "$WINEPREFIX" "Z:${root//\//\\}\\build\\win32\\tests\\e2e\\url_logger.exe"
ctest --preset win32 -L e2e -j1

echo "== the window at other display scales (QINGWU_TEST_DPIS)"
bash scripts/dpi-check.sh "$root/build/wine-test-prefix" ${QINGWU_TEST_DPIS:-96 120 144 192}

echo "== the same window texts under an English locale (code page 1252)"
qingwu_locale en
(cd build/win32/tests/e2e && wine ./e2e_tests.exe --gtest_filter='TextEncoding.*')
# And the pages as an English Windows shows them, for people to compare.
qingwu_east_asian_fonts "$root/build/wine-test-prefix"
mkdir -p build/screenshots/en
(cd build/win32/tests/win32 && WINEPREFIX="$root/build/wine-test-prefix" \
  QINGWU_SCREENSHOT_DIR="$root/build/screenshots/en" wine ./screenshot_tour.exe --gtest_filter='*EveryPage*')
echo "== all tests passed; screenshots in build/screenshots and build/win32/tests/e2e/screenshots"
