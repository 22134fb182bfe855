# shellcheck shell=bash
# Sourced by the test and tooling scripts: a private X display, private Wine
# prefixes, URL-protocol logging and the locale for each run. Nothing here uses
# ~/.wine; every Wine command gets an explicit WINEPREFIX.
#
#   source scripts/wine-env.sh
#   qingwu_start_display                 # private Xvfb unless a DISPLAY is kept
#                                        # (QINGWU_XVFB_DEPTH: bits per pixel, 24)
#   qingwu_make_prefix "$dir"            # fresh win32 prefix, exported as WINEPREFIX
#   qingwu_caption_font "$dir"           # title-bar button glyphs (done by make_prefix)
#   qingwu_register_url_logger "$dir" 'C:\logger.exe'
#   qingwu_locale zh                     # or en
#   qingwu_colour_scheme "$dir" high-contrast   # scheme at start; `restore` undoes it
#   qingwu_dpi "$dir" 144                 # display scale (LogPixels), 96 = 100 %
#   qingwu_scaled_size 144               # 1536x1152: the screen for that scale
#   wine prog.exe
#
# Sourcing installs qingwu_cleanup as the EXIT trap when none is set; a script
# with its own EXIT trap must call qingwu_cleanup from it. Bash runs no EXIT
# trap of the parent in a ( subshell ): source this file inside the subshell
# that starts the display, or call qingwu_cleanup there.

QINGWU_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QINGWU_XVFB_PID=${QINGWU_XVFB_PID:-}
QINGWU_PREFIXES=()

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts in fresh prefixes.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win32

# Starts a private Xvfb when QINGWU_HEADLESS=1 or there is no DISPLAY, and
# exports DISPLAY; otherwise keeps the user's display. Its screen is
# QINGWU_SCREEN pixels (default 1024x768) of QINGWU_XVFB_DEPTH bits per pixel
# (24 unless given; 16 shows a 16-bit colour session).
qingwu_start_display() {
  if [[ ${QINGWU_HEADLESS:-} != 1 && -n ${DISPLAY:-} ]]; then
    return 0
  fi
  if [[ -n $QINGWU_XVFB_PID ]] && kill -0 "$QINGWU_XVFB_PID" 2>/dev/null; then
    return 0
  fi
  local tmp
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/qingwu-xvfb.XXXXXX")
  # -displayfd lets the server pick a free display number itself, so parallel
  # runs cannot race for the same one; it writes the number once it listens.
  Xvfb -displayfd 3 -screen 0 "${QINGWU_SCREEN:-1024x768}x${QINGWU_XVFB_DEPTH:-24}" -nolisten tcp \
    3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 </dev/null &
  QINGWU_XVFB_PID=$!
  local i n=
  for ((i = 0; i < 200; i++)); do
    n=$(head -n1 "$tmp/display" 2>/dev/null || true)
    [[ -n $n ]] && break
    if ! kill -0 "$QINGWU_XVFB_PID" 2>/dev/null; then
      echo "wine-env: Xvfb exited at start:" >&2
      cat "$tmp/xvfb.log" >&2
      QINGWU_XVFB_PID=
      rm -rf "$tmp"
      return 1
    fi
    sleep 0.05
  done
  if [[ -z $n ]]; then
    echo "wine-env: Xvfb gave no display number" >&2
    qingwu_stop_display
    rm -rf "$tmp"
    return 1
  fi
  export DISPLAY=":$n"
  rm -rf "$tmp"
}

qingwu_stop_display() {
  [[ -n $QINGWU_XVFB_PID ]] || return 0
  kill "$QINGWU_XVFB_PID" 2>/dev/null || true
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$QINGWU_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$QINGWU_XVFB_PID" 2>/dev/null || true
  wait "$QINGWU_XVFB_PID" 2>/dev/null || true
  QINGWU_XVFB_PID=
}

# Remembers DIR as a prefix whose Wine processes cleanup ends.
_qingwu_track_prefix() {
  local p
  for p in "${QINGWU_PREFIXES[@]}"; do
    [[ $p == "$1" ]] && return 0
  done
  QINGWU_PREFIXES+=("$1")
}

# Imports registry text from standard input into PREFIX, in the syntax
# `reg export` writes (the header is added here): every registry change here
# goes this one way, and what `reg export` saved comes back the same way.
_qingwu_reg_import() {
  local prefix=$1 reg rc=0
  reg=$(mktemp "${TMPDIR:-/tmp}/qingwu-reg.XXXXXX.reg")
  # UTF-16 with a byte-order mark, as `reg export` writes it: any face name fits
  {
    printf '\xff\xfe'
    { printf 'Windows Registry Editor Version 5.00\n\n'; cat; } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
  } >"$reg"
  _qingwu_track_prefix "$prefix"
  # Wine's Z: drive is the Unix root
  WINEPREFIX="$prefix" wine reg import "Z:${reg//\//\\}" >/dev/null 2>&1 || rc=$?
  rm -f "$reg"
  if ((rc)); then
    echo "wine-env: reg import failed ($rc)" >&2
    return 1
  fi
}

# The .reg value of a REG_MULTI_SZ holding the strings given.
_qingwu_multi_sz() {
  printf 'hex(7):%s\n' "$({ printf '%s\0' "$@"; printf '\0'; } | iconv -f UTF-8 -t UTF-16LE |
    od -An -v -tx1 | xargs | tr ' ' ',')"
}

# Uses an existing prefix DIR: exports it as WINEPREFIX and ends its Wine
# processes at cleanup.
qingwu_use_prefix() {
  local dir
  dir=$(realpath -m "${1:?usage: qingwu_use_prefix DIR}")
  export WINEPREFIX="$dir"
  _qingwu_track_prefix "$dir"
}

# Makes a fresh 32-bit prefix in DIR (an old prefix there is replaced) and
# exports it as WINEPREFIX.
qingwu_make_prefix() {
  local dir
  dir=$(realpath -m "${1:?usage: qingwu_make_prefix DIR}")
  if [[ -e $dir ]]; then
    # Only ever delete what looks like a Wine prefix or an empty folder.
    if [[ -f $dir/system.reg || -z $(ls -A "$dir" 2>/dev/null) ]]; then
      WINEPREFIX="$dir" wineserver -k 2>/dev/null || true
      rm -rf "$dir"
    else
      echo "wine-env: $dir exists and is not a Wine prefix" >&2
      return 1
    fi
  fi
  mkdir -p "$(dirname "$dir")"
  qingwu_use_prefix "$dir"
  if ! wineboot -i >/dev/null 2>&1; then
    echo "wine-env: wineboot -i failed for $dir" >&2
    return 1
  fi
  # wineboot returns before the registry is complete on disk
  wineserver -w
  qingwu_caption_font "$dir"
}

# Puts Marlett (Debian's fonts-wine) into PREFIX's font folder: the glyphs
# of the minimise and close buttons that Wine draws in title bars. Wine 8 as
# Debian packages it does not load the font from its own data folder, and
# without it the buttons show the letters "0" and "r".
qingwu_caption_font() {
  local prefix font=/usr/share/wine/fonts/marlett.ttf
  prefix=$(realpath -m "${1:?usage: qingwu_caption_font PREFIX}")
  if [[ ! -f $font ]]; then
    echo "wine-env: $font is missing (run scripts/install-packages.sh)" >&2
    return 1
  fi
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp -f "$font" "$prefix/drive_c/windows/Fonts/marlett.ttf"
}

# Registers the http, https and tencent URL protocols of PREFIX to start
# LOGGER (a Windows path) with the URL as its one argument.
qingwu_register_url_logger() {
  local prefix logger
  prefix=$(realpath -m "${1:?usage: qingwu_register_url_logger PREFIX 'C:\\logger.exe'}")
  logger=${2:?usage: qingwu_register_url_logger PREFIX 'C:\\logger.exe'}
  local cmd="\"$logger\" \"%1\""
  # .reg strings escape backslashes and quotes
  cmd=${cmd//\\/\\\\}
  cmd=${cmd//\"/\\\"}
  local proto
  for proto in http https tencent; do
    printf '[HKEY_CLASSES_ROOT\\%s]\n@="URL:%s"\n"URL Protocol"=""\n\n' "$proto" "$proto"
    printf '[HKEY_CLASSES_ROOT\\%s\\shell\\open\\command]\n@="%s"\n\n' "$proto" "$cmd"
  done | _qingwu_reg_import "$prefix"
}

# Makes every program of PREFIX run inside one Wine virtual desktop of SIZE
# (default 1024x768). Wine then draws title bars and frames itself, and it
# no longer waits for a window manager that Xvfb does not have: without a
# desktop, every window that goes away costs a two-second timeout.
qingwu_virtual_desktop() {
  local prefix size
  prefix=$(realpath -m "${1:?usage: qingwu_virtual_desktop PREFIX [WxH]}")
  size=${2:-1024x768}
  local rc=0
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n\n[%s]\n"Default"="%s"\n' \
    'HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops' "$size" | _qingwu_reg_import "$prefix" || rc=$?
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  return "$rc"
}

# Sets the colour scheme PREFIX's programs start with: `high-contrast`
# (Windows' High Contrast Black: black faces, white text, no visual style,
# as Windows turns it off in high contrast) or `restore` (the scheme from
# before). Wine reads the scheme at start; a running program keeps its own.
qingwu_colour_scheme() {
  local prefix scheme
  prefix=$(realpath -m "${1:?usage: qingwu_colour_scheme PREFIX high-contrast|restore}")
  scheme=${2:?usage: qingwu_colour_scheme PREFIX high-contrast|restore}
  local saved="$prefix/qingwu-scheme-saved" colours='HKEY_CURRENT_USER\Control Panel\Colors'
  local theme='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
  _qingwu_track_prefix "$prefix"
  # The desktop process writes the theme state back when it ends: let it.
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  local rc=0 key
  case $scheme in
    high-contrast)
      if [[ ! -d $saved ]]; then
        mkdir -p "$saved"
        for key in colours theme; do
          WINEPREFIX="$prefix" wine reg export "${!key}" "Z:${saved//\//\\}\\$key.reg" /y >/dev/null 2>&1 ||
            rc=$?
        done
      fi
      {
        printf '[%s]\n"ThemeActive"="0"\n\n[%s]\n' "$theme" "$colours"
        local pair
        for pair in ActiveBorder=255,255,0 ActiveTitle=128,0,128 AppWorkSpace=0,0,0 Background=0,0,0 \
          ButtonAlternateFace=192,192,192 ButtonDkShadow=255,255,255 ButtonFace=0,0,0 \
          ButtonHilight=255,255,255 ButtonLight=192,192,192 ButtonShadow=128,128,128 ButtonText=255,255,255 \
          GradientActiveTitle=0,0,128 GradientInactiveTitle=0,128,0 GrayText=0,255,0 Hilight=0,0,255 \
          HilightText=255,255,255 HotTrackingColor=191,255,255 InactiveBorder=0,255,255 InactiveTitle=0,128,0 \
          InactiveTitleText=255,255,255 InfoText=255,255,255 InfoWindow=0,0,0 Menu=0,0,0 MenuBar=0,0,0 \
          MenuHilight=128,0,128 MenuText=255,255,255 Scrollbar=0,0,0 TitleText=255,255,255 Window=0,0,0 \
          WindowFrame=255,255,255 WindowText=255,255,255; do
          local rgb=${pair#*=}
          printf '"%s"="%s"\n' "${pair%%=*}" "${rgb//,/ }"
        done
      } | _qingwu_reg_import "$prefix" || rc=$?
      ;;
    restore)
      if [[ -d $saved ]]; then
        for key in colours theme; do
          WINEPREFIX="$prefix" wine reg import "Z:${saved//\//\\}\\$key.reg" >/dev/null 2>&1 || rc=$?
        done
        rm -rf "$saved"
      fi
      ;;
    *)
      echo "usage: qingwu_colour_scheme PREFIX high-contrast|restore" >&2
      rc=1
      ;;
  esac
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
  return "$rc"
}

# Sets PREFIX's fonts up as an English Windows with East Asian support has
# them: the UI fonts link to a CJK font for the glyphs they lack, and the
# Chinese face names resolve. Without it an English Wine draws every Chinese
# character as an empty box, whatever the program does.
qingwu_east_asian_fonts() {
  local prefix face
  prefix=$(realpath -m "${1:?usage: qingwu_east_asian_fonts PREFIX}")
  local cjk='WenQuanYi Micro Hei'
  local key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion'
  {
    printf '[%s\\FontLink\\SystemLink]\n' "$key"
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
      printf '"%s"=%s\n' "$face" "$(_qingwu_multi_sz wqy-microhei.ttc,"$cjk")"
    done
    printf '\n[%s\\FontSubstitutes]\n' "$key"
    for face in 宋体 SimSun 新宋体 NSimSun; do
      printf '"%s"="%s"\n' "$face" "$cjk"
    done
  } | _qingwu_reg_import "$prefix" || return 1
  WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
}

# Sets the display scale of PREFIX to DPI (96 = 100 %): Wine takes it from the
# two LogPixels values, read when the prefix's wineserver starts, so a running
# one is ended first and the change is on disk before this returns. A prefix
# already at DPI is left alone (a fresh one is at 96).
qingwu_dpi() {
  local prefix dpi key
  prefix=$(realpath -m "${1:?usage: qingwu_dpi PREFIX DPI}")
  dpi=${2:?usage: qingwu_dpi PREFIX DPI}
  if [[ ! $dpi =~ ^[0-9]+$ ]] || ((dpi < 96 || dpi > 480)); then
    echo "wine-env: DPI must be a number from 96 to 480, not '$dpi'" >&2
    return 1
  fi
  _qingwu_track_prefix "$prefix"
  if [[ $(cat "$prefix/.qingwu-dpi" 2>/dev/null || echo 96) == "$dpi" ]]; then
    return 0
  fi
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" timeout 10 wineserver -w 2>/dev/null || true
  for key in 'HKEY_CURRENT_USER\Control Panel\Desktop' \
    'HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    printf '[%s]\n"LogPixels"=dword:%08x\n\n' "$key" "$dpi"
  done | _qingwu_reg_import "$prefix" || return 1
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" timeout 10 wineserver -w 2>/dev/null || true
  echo "$dpi" >"$prefix/.qingwu-dpi"
}

# A 1024 x 768 screen at 100 %, as large as a display of DPI holds it.
qingwu_scaled_size() {
  local dpi=${1:?usage: qingwu_scaled_size DPI}
  echo "$((1024 * dpi / 96))x$((768 * dpi / 96))"
}

# zh: code page 936 through the private zh_CN.UTF-8 locale; en: C.UTF-8,
# which Wine treats as English with code page 1252.
qingwu_locale() {
  case ${1:-} in
    zh)
      local dir="$QINGWU_ROOT/build/locale"
      if [[ ! -f $dir/zh_CN.UTF-8/LC_CTYPE ]]; then
        mkdir -p "$dir"
        localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" >/dev/null 2>&1 || true
        if [[ ! -f $dir/zh_CN.UTF-8/LC_CTYPE ]]; then
          echo "wine-env: no zh_CN.UTF-8 locale (run scripts/install-packages.sh)" >&2
          return 1
        fi
      fi
      export LOCPATH="$dir"
      # bash itself cannot load a locale from LOCPATH and says so; Wine can
      export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 2>/dev/null
      ;;
    en)
      unset LOCPATH
      export LANG=C.UTF-8 LC_ALL=C.UTF-8
      ;;
    *)
      echo "usage: qingwu_locale zh|en" >&2
      return 1
      ;;
  esac
}

# Ends the Wine processes of every prefix used here and the Xvfb started here,
# nothing else.
qingwu_cleanup() {
  local p
  for p in "${QINGWU_PREFIXES[@]}"; do
    if [[ -d $p ]]; then
      WINEPREFIX="$p" wineserver -k 2>/dev/null || true
      WINEPREFIX="$p" timeout 10 wineserver -w 2>/dev/null || true
    fi
  done
  QINGWU_PREFIXES=()
  qingwu_stop_display
}

if [[ -z $(trap -p EXIT) ]]; then
  trap qingwu_cleanup EXIT
fi
