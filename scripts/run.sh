#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. On Linux it
# runs under Wine in a private prefix (build/wine-run-prefix): on a desktop
# session in the user's display, headless in a private Xvfb, inside a Wine
# virtual desktop so that the window has its title bar; a screenshot is
# saved to build/run-screenshot.png. Ends when the program ends.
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
prefix="$root/build/wine-run-prefix"
if [[ -f $prefix/system.reg ]]; then
  qingwu_use_prefix "$prefix"
  qingwu_caption_font "$prefix"
else
  qingwu_make_prefix "$prefix"
fi
if ((headless)); then qingwu_virtual_desktop "$prefix" "$QINGWU_SCREEN"; fi
qingwu_dpi "$prefix" "$dpi"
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
