#!/usr/bin/env bash
# Builds qingwu.exe twice from the same sources in two fresh folders and
# compares the results byte for byte.
#
#   scripts/repro-check.sh              the committed HEAD (git clone of it;
#                                       uncommitted changes are NOT included)
#   scripts/repro-check.sh --worktree   the work tree as it is: tracked and
#                                       untracked, non-ignored files, copied
#   scripts/repro-check.sh --keep       keep build/repro afterwards
#
# Both builds reuse the dependency cache in build/deps/i686 when it exists
# (QINGWU_DEPS_PREFIX); otherwise each copy builds its own dependencies.
# Prints both SHA-256 sums and exits 1 if they differ, with the number of
# bytes that differ, the section table differences and any build path found
# in the files. Also reports whether
# the executable carries debug sections.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODE="head"
KEEP=0
for arg in "$@"; do
  case $arg in
    --worktree) MODE=worktree ;;
    --keep) KEEP=1 ;;
    *) echo "usage: $0 [--worktree] [--keep]" >&2; exit 2 ;;
  esac
done

log() { printf 'repro: %s\n' "$*" >&2; }
die() { printf 'repro: %s\n' "$*" >&2; exit 1; }

REPRO="$ROOT/build/repro"
rm -rf "$REPRO"
mkdir -p "$REPRO"
if ((!KEEP)); then
  trap 'rm -rf "$REPRO"' EXIT
fi

if [[ -d $ROOT/build/deps/i686/lib ]]; then
  export QINGWU_DEPS_PREFIX="$ROOT/build/deps/i686"
else
  log "no dependency cache in build/deps/i686: each copy builds its own"
fi

HEAD=$(git -C "$ROOT" rev-parse HEAD)
if [[ $MODE == head ]]; then
  log "checking the committed HEAD $HEAD"
  if [[ -n $(git -C "$ROOT" --no-optional-locks status --porcelain --untracked-files=no) ]]; then
    log "note: the work tree has uncommitted changes; they are not part of this check (see --worktree)"
  fi
else
  log "checking the work tree (HEAD $HEAD plus uncommitted changes)"
fi

# Fill one fresh folder with the sources.
populate() {
  local dir=$1
  if [[ $MODE == head ]]; then
    git clone --quiet --no-hardlinks "$ROOT" "$dir"
  else
    mkdir -p "$dir"
    (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
      tar -c --null -T - -f -) | tar -x -C "$dir" -f -
  fi
}

build_one() {
  local dir=$1
  (
    cd "$dir"
    if [[ -z ${QINGWU_DEPS_PREFIX:-} ]]; then
      scripts/build-deps.sh
    fi
    cmake --preset win32 >"$dir.configure.log" 2>&1 ||
      { tail -n 30 "$dir.configure.log" >&2; exit 1; }
    cmake --build --preset win32 -j "$(nproc)" --target qingwu >"$dir.build.log" 2>&1 ||
      { tail -n 30 "$dir.build.log" >&2; exit 1; }
  )
}

# Two folders with names of the same length, so that a leaked path shows as
# a difference of content, not of layout.
A=$(mktemp -d "$REPRO/one.XXXXXX")
B=$(mktemp -d "$REPRO/two.XXXXXX")
rmdir "$A" "$B"
for dir in "$A" "$B"; do
  populate "$dir"
done
log "building in $(basename "$A") and $(basename "$B")"
build_one "$A" & pid_a=$!
build_one "$B" & pid_b=$!
rc=0
wait "$pid_a" || rc=1
wait "$pid_b" || rc=1
((rc == 0)) || die "a build failed (logs in build/repro; rerun with --keep to keep them)"

EXE_A="$A/build/win32/qingwu.exe"
EXE_B="$B/build/win32/qingwu.exe"
SUM_A=$(sha256sum "$EXE_A" | cut -d' ' -f1)
SUM_B=$(sha256sum "$EXE_B" | cut -d' ' -f1)
printf '%s  %s\n' "$SUM_A" "build/repro/$(basename "$A")/build/win32/qingwu.exe"
printf '%s  %s\n' "$SUM_B" "build/repro/$(basename "$B")/build/win32/qingwu.exe"

# The work tree's own build, for information: it matches when it is up to
# date with the checked sources, built in another folder.
if [[ -f $ROOT/build/win32/qingwu.exe ]]; then
  SUM_MAIN=$(sha256sum "$ROOT/build/win32/qingwu.exe" | cut -d' ' -f1)
  same="differs (stale, or built from other sources)"
  [[ $SUM_MAIN == "$SUM_A" ]] && same="same"
  printf '%s  %s  (%s)\n' "$SUM_MAIN" "build/win32/qingwu.exe" "$same"
fi

# Debug data: nothing a user needs, and a common carrier of build paths.
debug_sections=0
debug_bytes=0
while read -r size; do
  debug_sections=$((debug_sections + 1))
  debug_bytes=$((debug_bytes + 16#$size))
done < <(i686-w64-mingw32-objdump -h "$EXE_A" | awk '$2 ~ /^\.debug/ {print $3}')
if ((debug_sections > 0)); then
  echo "not stripped: $debug_sections .debug sections, $debug_bytes bytes" \
    "(link with -s, e.g. CMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-s, or strip after the link)"
else
  echo "stripped: no debug sections"
fi

if [[ $SUM_A == "$SUM_B" ]]; then
  echo "reproducible: both builds are identical ($(stat -c %s "$EXE_A") bytes)"
  exit 0
fi

echo "NOT reproducible: the two builds differ" >&2
printf '%s bytes differ\n' "$(cmp -l "$EXE_A" "$EXE_B" | wc -l)" >&2
# Section sizes and places; a leaked build folder is the usual cause.
diff <(i686-w64-mingw32-objdump -h "$EXE_A" | tail -n +5) <(i686-w64-mingw32-objdump -h "$EXE_B" | tail -n +5) >&2 || true
for dir in "$A" "$B"; do
  if grep -qaF "$dir" "$dir/build/win32/qingwu.exe"; then
    echo "the build folder $dir is written into its qingwu.exe" >&2
  fi
done
exit 1
