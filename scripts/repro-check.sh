#!/usr/bin/env bash
# Builds qingwu.exe from two clones of the committed HEAD (uncommitted changes
# are not part of it) in two fresh folders of the same name length, and
# compares the results byte for byte: same release, same bytes. Both reuse
# the libraries in build/deps/i686 (scripts/build-deps.sh makes them).
# Exits 1 when they differ.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build-deps.sh"
export QINGWU_DEPS_PREFIX="$root/build/deps/i686"
work="$root/build/repro"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT

for copy in one two; do
  git clone --quiet --no-hardlinks "$root" "$work/$copy"
  (cd "$work/$copy" && cmake --preset win32 >/dev/null &&
    cmake --build --preset win32 -j "$(nproc)" --target qingwu >/dev/null) &
done
wait -n && wait -n || { echo "repro: a build failed" >&2; exit 1; }
sha256sum "$work"/{one,two}/build/win32/qingwu.exe
if cmp "$work"/{one,two}/build/win32/qingwu.exe; then
  echo "reproducible: both builds of $(git -C "$root" rev-parse --short HEAD) are identical"
else
  echo "NOT reproducible: the two builds differ" >&2
  exit 1
fi
