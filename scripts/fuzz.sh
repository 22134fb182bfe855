#!/usr/bin/env bash
# Builds the picture loader's libFuzzer target with clang and runs it.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
# Fails when the fuzzer finds a crash, leak, timeout or sanitizer report;
# the offending input is left in build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
corpus="$build/corpus"
artifacts="$build/artifacts"

# the release's sanitizer clang (install-packages.sh): 14 on Debian 12, 19 on 13
clang=$(compgen -c clang++- | grep -xE 'clang\+\+-[0-9]+' | sort -V | tail -n1)
[[ -n $clang ]] || { echo "fuzz: no clang++-N (run scripts/install-packages.sh)" >&2; exit 1; }
CC=${clang/++/} CXX=$clang cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

mkdir -p "$corpus" "$artifacts"
cp "$root"/tests/fuzz/seeds/* "$corpus"/
for picture in chat_button.png contact_qr.jpg; do
  if [[ -f "$root/resources/$picture" ]]; then
    cp "$root/resources/$picture" "$corpus/"
  fi
done

# -malloc_limit_mb: no single allocation may exceed the loader's own caps (256 MiB of pixels,
# 256 MiB of JPEG work memory) by much: anything bigger means a length from
# the file reached malloc unchecked.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
"$build/picture_fuzz" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -malloc_limit_mb=300 \
  -print_final_stats=1 \
  -dict="$root/tests/fuzz/picture.dict" \
  -artifact_prefix="$artifacts/" \
  "$corpus"
