#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. On Linux it
# runs under Wine in a private prefix (build/wine-run-prefix): on a desktop
# session in the user's display, headless in a private Xvfb, inside a Wine
# virtual desktop so that the window has its title bar; a screenshot is
# saved to build/run-screenshot.png. Ends when the program ends. The prefix's
# UI fonts are linked to the CJK font, so the title reads under every Wine.
# QINGWU_DPI sets the display scale of the prefix (96 = 100 %, 144 = 150 %);
# headless, the private screen grows with it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-packages.sh
bash scripts/build-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)" --target qingwu

source scripts/wine-env.sh
headless=0
if [[ ${QINGWU_HEADLESS:-} == 1 || -z ${DISPLAY:-} ]]; then headless=1; fi
dpi=${QINGWU_DPI:-96}
if ((headless)); then export QINGWU_SCREEN=${QINGWU_SCREEN:-$(qingwu_scaled_size "$dpi")}; fi
qingwu_start_display
if [[ -f build/wine-run-prefix/system.reg ]]; then
  qingwu_use_prefix build/wine-run-prefix
  qingwu_fonts
else
  qingwu_make_prefix build/wine-run-prefix
fi
if ((headless)); then qingwu_reg desktop SIZE="$QINGWU_SCREEN"; fi
qingwu_dpi "$dpi"
qingwu_locale zh

wine build/win32/qingwu.exe &
program=$!
if ((headless)); then
  sleep 3
  import -display "$DISPLAY" -window root build/run-screenshot.png 2>/dev/null &&
    echo "run: headless on $DISPLAY; screenshot in build/run-screenshot.png; Ctrl+C ends the program"
fi
code=0
wait "$program" || code=$?
echo "run: qingwu.exe exited with code $code"
exit "$code"
