#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need, then makes the
# private zh_CN.UTF-8 locale under build/locale. Idempotent: on a machine that
# already has everything it does no apt work at all.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  # Windows cross toolchain (the -posix compilers are the ones that build GoogleTest)
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  mingw-w64-tools libz-mingw-w64-dev
  # running and driving the program
  wine wine32:i386 xvfb xdotool imagemagick fonts-wqy-microhei x11-utils
  # Marlett: the glyphs of the title bar buttons that Wine draws
  fonts-wine
  python3-pil python3-qrcode qrencode zbar-tools icoutils python3-pefile
  # release signing: Authenticode, PKCS#11 tokens through OpenSSL's engine, a software token for the tests
  osslsigncode libengine-pkcs11-openssl softhsm2
  # fetching and unpacking Debian source packages, private locales
  dpkg-dev locales
  # native build of the portable core
  cmake ninja-build make g++ libgtest-dev googletest libgmock-dev
  libpng-dev libjpeg-dev zlib1g-dev clang-14 libclang-rt-14-dev valgrind
)

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=()
fi

# One dpkg-query for all of them keeps the nothing-to-do case fast.
declare -A have=()
while read -r name status; do
  [[ $status == installed ]] && have[$name]=1
done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [[ -n ${have[$p]:-} || -n ${have[$p:amd64]:-} ]] || missing+=("$p")
done

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

if ((need_i386 || ${#missing[@]})); then
  if [[ $(id -u) -ne 0 && ${#SUDO[@]} -eq 0 ]]; then
    echo "install-packages: missing ${missing[*]:-i386 architecture}; run as root or install sudo" >&2
    exit 1
  fi
  if ((need_i386)); then
    echo "install-packages: adding the i386 architecture"
    "${SUDO[@]}" dpkg --add-architecture i386
  fi
  echo "install-packages: installing ${missing[*]}"
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${PACKAGES[@]}"
fi

# Wine takes the ANSI code page from the Unix locale; zh_CN.UTF-8 gives 936.
# Built privately so the system's locale setup is left alone.
LOCALE_DIR="$ROOT/build/locale"
if [[ ! -f $LOCALE_DIR/zh_CN.UTF-8/LC_CTYPE ]]; then
  mkdir -p "$LOCALE_DIR"
  # localedef exits 1 for mere warnings, so judge it by what it wrote
  localedef -i zh_CN -f UTF-8 "$LOCALE_DIR/zh_CN.UTF-8" || true
  if [[ ! -f $LOCALE_DIR/zh_CN.UTF-8/LC_CTYPE ]]; then
    echo "install-packages: localedef did not make $LOCALE_DIR/zh_CN.UTF-8" >&2
    exit 1
  fi
  echo "install-packages: made $LOCALE_DIR/zh_CN.UTF-8"
fi
