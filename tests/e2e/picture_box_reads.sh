#!/usr/bin/env bash
# Reads the picture box's QR code off the screen of a display of DEPTH bits
# per pixel: starts a private Xvfb of that depth, lets e2e_tests.exe save a
# shot of the box from the running program, and reads it with zbarimg.
#
#   picture_box_reads.sh DEPTH E2E_TESTS_EXE SHOT_DIR LINK [PYTHON QR_JPEG]
#
# With PYTHON and the program's QR_JPEG it also compares the shot with the
# generator's model of Wine's reduction, which the generator checks codes by.
#
# Uses the Wine prefix in WINEPREFIX (the end-to-end prefix of the test
# command); its Wine processes are ended first, so that the program starts on
# the new display, and again at the end.
set -euo pipefail
depth=${1:?usage: picture_box_reads.sh DEPTH E2E_TESTS_EXE SHOT_DIR LINK}
exe=${2:?}
shot_dir=${QINGWU_E2E_SCREENSHOT_DIR:-${3:?}}
link=${4:?}
python=${5:-}
qr_jpeg=${6:-}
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
if [[ -n $python ]]; then
  "$python" - "$qr_jpeg" "$shot" "$depth" "$(dirname "${BASH_SOURCE[0]}")/../../tools" <<'PY'
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[4])
from make_assets import depth16, halftone_wine
from PIL import Image, ImageChops, ImageStat
code = Image.open(sys.argv[1]).convert("RGB")
shot = Image.open(sys.argv[2]).convert("RGB")
if sys.argv[3] == "24":
    model = halftone_wine(code, shot.size)
else:
    model = depth16(halftone_wine(depth16(code), shot.size))
diff = max(ImageStat.Stat(ImageChops.difference(model, shot)).mean)
print("mean difference from the model of Wine's HALFTONE: %.2f levels" % diff)
sys.exit(diff > 3)
PY
fi
