#!/usr/bin/env bash
# Runs a command under the other Debian stable release's Wine: Debian 13's
# Wine 10 on a Debian 12 host, Debian 12's Wine 8 on a Debian 13 host. That
# release's root is made once from the host's Debian mirror (mmdebstrap) into
# ${XDG_CACHE_HOME:-~/.cache}/qingwu, named by its package list, so that later
# runs and other clones download nothing. It is entered in a private mount
# namespace, with the checkout and /tmp (X and Wine server sockets) shared at
# the same paths: no mount outlives the command.
#
#   scripts/other-wine.sh --make    make the root if needed
#   scripts/other-wine.sh CMD...    run CMD inside it, in the current folder
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case $(. /etc/os-release && echo "$VERSION_CODENAME") in
  bookworm) release=trixie ;;
  trixie) release=bookworm ;;
  *) echo "other-wine: the host is neither Debian 12 nor 13" >&2; exit 1 ;;
esac
packages=(wine wine32:i386 fonts-wine fonts-wqy-microhei xvfb x11-utils zbar-tools locales cmake python3
  python3-pil python3-qrcode procps)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/qingwu
dir=$cache/$release-$(printf '%s\n' "${packages[@]}" | sha256sum | cut -c1-12)

make_root() {
  [[ -f $dir/.complete ]] && return 0
  mkdir -p "$cache"
  exec 9>"$cache/.lock-$release"
  flock 9 # another run may be making it
  [[ -f $dir/.complete ]] && return 0
  local mirror t=$SECONDS
  mirror=$(sed -nE 's/^URIs: *([^ ]+).*/\1/p; s/^deb +(\[[^]]*\] +)?([^ ]+) .*/\2/p' \
    /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list 2>/dev/null | head -n1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  # roots of an older package list
  find "$cache" -maxdepth 1 -name "$release-*" -exec rm -rf --one-file-system {} +
  echo "other-wine: making a Debian $release root from $mirror in $dir"
  mmdebstrap --quiet --variant=apt --architectures=amd64,i386 \
    --include="$(IFS=,; echo "${packages[*]}")" "$release" "$dir.tmp" "$mirror"
  touch "$dir.tmp/.complete"
  mv -T "$dir.tmp" "$dir"
  echo "other-wine: root made in $((SECONDS - t)) s"
}

make_root
[[ ${1:-} == --make ]] && exit 0
# In a chroot, / is no mount point and keeps the propagation it has.
exec unshare -m --propagation unchanged -- bash -c '
set -e; R=$1 checkout=$2 cwd=$3; shift 3
mount --make-rprivate / 2>/dev/null || true
mount -t proc proc "$R/proc"; mount --rbind /dev "$R/dev"; mount --rbind /sys "$R/sys"
mount --bind /tmp "$R/tmp"; mkdir -p "$R$checkout"; mount --bind "$checkout" "$R$checkout"
exec chroot "$R" /usr/bin/env -C "$cwd" "$@"' _ "$dir" "$root" "$PWD" "$@"
