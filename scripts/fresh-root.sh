#!/usr/bin/env bash
# fresh-root.sh [test|play] [ROOT] -- prove the README's command on a brand-new Debian machine: make a
#     minimal Debian 12 root with debootstrap (from the mirror this machine's own apt sources name), clone
#     this checkout's HEAD into it and run `bash scripts/dev.sh MODE` there as root, as a new user would.
#     test: the whole test command. play: the play command, until the game has stood up for 15 s on the
#     offscreen platform (there is no display in the root), then the README's package steps (cpack, and
#     apt-get install of the package, which must put /usr/bin/tavik in place).
#     Prints the time and the result, and exits with the command's status. ROOT defaults to a new folder
#     under /var/tmp, removed at the end unless FRESH_ROOT_KEEP=1. Needs root (debootstrap, chroot, mount);
#     everything mounted is unmounted again, also when interrupted. Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)
mode="${1:-test}"
case "$mode" in test | play) ;; *) echo "usage: $0 [test|play] [ROOT]" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "fresh-root.sh: needs root (debootstrap, chroot and mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "fresh-root.sh: needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

# The first Debian mirror this machine's apt sources name, in either format.
mirror=$(
  { grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    grep -hsE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '$2 !~ /^\[/ {print $2} $2 ~ /^\[/ {print $3}'
  } | grep -v -- '-security' | grep -m1 '/debian/*$' || true)
mirror=${mirror:-http://deb.debian.org/debian}

root=${2:-}
made_root=""
if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/tavik-fresh-root.XXXXXX)
  made_root=1
fi
root=$(realpath "$root")
mounted=()

cleanup() {
  local status=$?
  # Whatever still runs inside the root goes first, so that nothing holds a mount.
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  sleep 1
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
  done
  if [ -n "$made_root" ] && [ "${FRESH_ROOT_KEEP:-0}" != 1 ]; then
    rm -rf --one-file-system "$root"
  elif [ -n "$made_root" ]; then
    echo "fresh-root.sh: the root stays in $root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
echo "fresh-root.sh: a minimal Debian 12 root in $root from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; echo "fresh-root.sh: debootstrap failed" >&2; exit 1; }
rm -f "$root.debootstrap.log"
echo "fresh-root.sh: debootstrap done in $((SECONDS - started)) s"

# What a new machine has and a bare root lacks: a name server, and the kernel's file systems. Services
# that packages would start are refused, as in any chroot.
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
for fs in proc sys dev dev/pts dev/shm; do
  mkdir -p "$root/$fs"
  case "$fs" in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666 ;;
    dev/shm) mount -t tmpfs shm "$root/dev/shm" ;;
  esac
  mounted+=("$root/$fs")
done

# The checkout as a clone of this one's HEAD, the way a new user gets it.
git clone -q --no-hardlinks "$checkout" "$root/root/tavik"
echo "fresh-root.sh: cloned $(git -C "$checkout" rev-parse --short HEAD) into /root/tavik"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
                   LANG=C.UTF-8 TERM=dumb "$@"; }

command_started=$SECONDS
status=0
if [ "$mode" = test ]; then
  in_root bash -c 'cd /root/tavik && bash scripts/dev.sh test' || status=$?
else
  # The play command ends by starting the game in place of itself: it has stood up once the process is
  # the game and is still there 15 s later.
  # The background job execs the chroot, so that its process is the one that becomes the game.
  (exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb QT_QPA_PLATFORM=offscreen bash -c 'cd /root/tavik && exec bash scripts/dev.sh play') &
  game=$!
  stood=0 since=""
  while kill -0 "$game" 2>/dev/null; do
    if [ "$(cat "/proc/$game/comm" 2>/dev/null)" = tavik ]; then
      since=${since:-$SECONDS}
      if [ $((SECONDS - since)) -ge 15 ]; then stood=1; break; fi
    fi
    sleep 1
  done
  if [ "$stood" -eq 1 ]; then
    echo "fresh-root.sh: the game started and stood up for 15 s"
    kill -TERM "$game" 2>/dev/null
    wait "$game" 2>/dev/null || true
    in_root bash -c 'cd /root/tavik && (cd build && cpack -G DEB) && apt-get install -y ./build/tavik_1.0.0_amd64.deb &&
                     test -x /usr/bin/tavik && echo "fresh-root.sh: the package installed /usr/bin/tavik"' || status=$?
  else
    wait "$game" || status=$?
    [ "$status" -ne 0 ] || status=1
    echo "fresh-root.sh: the game did not start" >&2
  fi
fi
echo "fresh-root.sh: 'bash scripts/dev.sh $mode' in the new root: exit $status after $((SECONDS - command_started)) s" \
     "($((SECONDS - started)) s with the root's making)"
exit "$status"
