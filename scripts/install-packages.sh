#!/usr/bin/env bash
# Installs every package the build and the tests need on Debian 12 or 13,
# taking each release's sanitizer clang. On a machine that has them all it
# does no apt work.
set -euo pipefail
release=$(. /etc/os-release && echo "$VERSION_ID")
case $release in
  12) clang=14 ;;
  13) clang=19 ;;
  *) echo "install-packages: Debian 12 or 13 needed, this is '$release'" >&2; exit 1 ;;
esac
packages=(
  # Windows cross toolchain (the -posix compilers are the ones that build GoogleTest)
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-tools libz-mingw-w64-dev
  # running and driving the program; fonts-wine has Marlett, the title buttons' glyphs
  wine wine32:i386 xvfb xdotool imagemagick fonts-wqy-microhei fonts-wine x11-utils locales
  python3-pil python3-qrcode qrencode zbar-tools icoutils python3-pefile
  # release signing: Authenticode, PKCS#11 tokens through OpenSSL's engine, a software token for the tests
  osslsigncode libengine-pkcs11-openssl softhsm2 git
  # Debian source packages, and the other release's root for its Wine (mount: a
  # minimal Debian 13 has none, and mmdebstrap only recommends it)
  dpkg-dev mmdebstrap mount
  # native build of the portable core, sanitizers, fuzzing
  cmake ninja-build make g++ libgtest-dev googletest libgmock-dev libpng-dev libjpeg-dev zlib1g-dev
  "clang-$clang" "libclang-rt-$clang-dev" valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
dpkg --print-foreign-architectures | grep -qx i386 || missing+=(i386)
((${#missing[@]})) || exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "install-packages: Debian $release: installing ${missing[*]}"
"${sudo[@]}" dpkg --add-architecture i386
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${packages[@]}"
