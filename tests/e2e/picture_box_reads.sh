#!/usr/bin/env bash
# Reads the picture box's QR code off the screen of a display of DEPTH bits
# per pixel: starts a private Xvfb of that depth, lets e2e_tests.exe save a
# shot of the box from the running program, and reads it with zbarimg.
#
#   picture_box_reads.sh DEPTH E2E_TESTS_EXE SHOT_DIR LINK
#
# Uses the Wine prefix in WINEPREFIX (the end-to-end prefix of the test
# command); its Wine processes are ended first, so that the program starts on
# the new display, and again at the end.
set -euo pipefail
depth=${1:?usage: picture_box_reads.sh DEPTH E2E_TESTS_EXE SHOT_DIR LINK}
exe=${2:?}
shot_dir=${3:?}
link=${4:?}
if [[ -z ${WINEPREFIX:-} ]]; then
  echo "picture_box_reads: WINEPREFIX is not set (run through scripts/test.sh)" >&2
  exit 1
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"
qingwu_use_prefix "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
unset DISPLAY
QINGWU_HEADLESS=1 QINGWU_XVFB_DEPTH=$depth qingwu_start_display
got=$(xdpyinfo -display "$DISPLAY" | awk '/depth of root window/ {print $5}')
if [[ $got != "$depth" ]]; then
  echo "picture_box_reads: the display has depth $got, not $depth" >&2
  exit 1
fi

# A 24-bit X screen is a 32-bit one to Windows programs.
bpp=$depth
((depth == 24)) && bpp=32
shot="$shot_dir/picture-box-${bpp}bpp.bmp"
rm -f "$shot"
QINGWU_E2E_EXPECT_BPP=$bpp wine "$exe" --gtest_filter='PictureBox.*'
read=$(zbarimg --quiet --raw -Sdisable -Sqrcode.enable "$shot" 2>/dev/null || true)
echo "picture box at $depth bits per pixel reads: ${read:-(nothing)}"
if [[ $read != "$link" ]]; then
  echo "picture_box_reads: zbarimg does not read \"$link\" from $shot" >&2
  exit 1
fi
