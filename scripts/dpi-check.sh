#!/usr/bin/env bash
# The window at other display scales under Wine. For each DPI: the scale
# tests in-process, screenshots of every page in build/screenshots/dpi-NNN/,
# and the QR code read back from each of them with zbarimg. One prefix
# serves every scale, its LogPixels changed between runs; a private display
# as large as a screen of that scale (1024 x 768 at 100 %) holds the window.
#
#   scripts/dpi-check.sh PREFIX [DPI...]     (default: 96 120 144 192)
#
# Needs the built win32 tree; scripts/test.sh runs it on its test prefix,
# which it leaves at 96 DPI with a 1024 x 768 desktop.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
prefix=${1:?usage: scripts/dpi-check.sh PREFIX [DPI...]}
shift
dpis=("$@")
((${#dpis[@]})) || dpis=(96 120 144 192)

source scripts/wine-env.sh
largest=96
for dpi in "${dpis[@]}"; do ((dpi > largest)) && largest=$dpi; done
QINGWU_HEADLESS=1 QINGWU_SCREEN=$(qingwu_scaled_size "$largest") qingwu_start_display
qingwu_use_prefix "$prefix"
qingwu_locale zh
link=$(sed -n 's/^QINGWU_VENDOR_WECHAT_LINK:STRING=//p' build/win32/CMakeCache.txt)
tests="$root/build/win32/tests/win32"

failed=0
for dpi in "${dpis[@]}"; do
  echo "== at $dpi DPI"
  qingwu_virtual_desktop "$prefix" "$(qingwu_scaled_size "$dpi")"
  qingwu_dpi "$prefix" "$dpi"
  shots="$root/build/screenshots/dpi-$(printf %03d "$dpi")"
  mkdir -p "$shots"
  (cd "$tests" && wine ./scale_tests.exe --gtest_brief=1) || failed=1
  (cd "$tests" && QINGWU_SCREENSHOT_DIR="$shots" wine ./screenshot_tour.exe --gtest_brief=1 \
    --gtest_filter='*EveryPage*') || failed=1
  for page in "$shots"/page-*.png; do
    read_back=$(zbarimg --quiet --raw -Sdisable -Sqrcode.enable "$page" 2>/dev/null || true)
    if [[ $read_back != "$link" ]]; then
      echo "dpi-check: the QR code in $page reads '$read_back', not '$link'" >&2
      failed=1
    fi
  done
done
qingwu_virtual_desktop "$prefix"
qingwu_dpi "$prefix" 96
if ((failed)); then
  echo "dpi-check: failed" >&2
  exit 1
fi
echo "dpi-check: ${dpis[*]} DPI passed; screenshots in build/screenshots/dpi-*"
