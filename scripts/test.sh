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
bash scripts/fuzz.sh "${QINGWU_FUZZ_SECONDS:-45}"

echo "== Windows build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"

echo "== Windows tests under Wine"
source scripts/wine-env.sh
QINGWU_HEADLESS=1 qingwu_start_display
qingwu_make_prefix "$root/build/wine-test-prefix"
qingwu_virtual_desktop "$WINEPREFIX"
qingwu_register_url_logger "$WINEPREFIX" "Z:${root//\//\\}\\build\\win32\\tests\\e2e\\url_logger.exe"
mkdir -p build/screenshots
export QINGWU_SCREENSHOT_DIR="$root/build/screenshots"
qingwu_locale zh
# One display, real input: the Windows tests run one at a time.
ctest --preset win32 -j1

if [[ -x build/win32/tests/e2e/e2e_tests.exe ]]; then
  echo "== the same window texts under an English locale (code page 1252)"
  qingwu_locale en
  (cd build/win32/tests/e2e && wine ./e2e_tests.exe --gtest_filter='*Locale*:*Texts*')
fi
echo "== all tests passed"
