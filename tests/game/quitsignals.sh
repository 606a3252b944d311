#!/usr/bin/env bash
# quitsignals.sh PROGRAM -- the program ended from outside. SIGTERM (a logout), SIGHUP and SIGINT each
# close it as File > Exit does: exit status 0, the data folder's lock let go, Tavik.ini whole, and no
# temporary move file left in the folder, not even one a killed Tavik left behind.
set -uo pipefail
program=${1:?usage: quitsignals.sh PROGRAM}
work=$(mktemp -d /tmp/tavik-signals.XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# holds_lock FOLDER PID: true when the process holds the folder's lock, read from the kernel's list of
# locks. Trying the lock from here instead would hold it for a moment, and a program starting in that
# moment takes the folder for one in use.
holds_lock() {
  local inode
  inode=$(stat -c %i "$1/Tavik.lock" 2>/dev/null) || return 1
  awk -v pid="$2" -v inode="$inode" '$2 == "FLOCK" && $5 == pid && $6 ~ (":" inode "$") { found = 1 }
                                     END { exit !found }' /proc/locks
}

# start FOLDER: the program on the folder, waited for until it holds the folder's lock (its signal
# handlers are in place by then).
start() {
  # A background job starts with SIGINT ignored, which the program leaves so: it is put back.
  QT_QPA_PLATFORM=offscreen TAVIK_DATA_DIR="$1" env --default-signal=INT,HUP "$program" >>"$work/tavik.log" 2>&1 &
  pid=$!
  for _ in $(seq 1800); do
    holds_lock "$1" "$pid" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program never took $1"
  else
    wait "$pid"
    fail "the program ended with status $? before it took $1"
  fi
  return 1
}

for signal in TERM HUP INT; do
  folder="$work/$signal"
  mkdir -p "$folder"
  printf '[Miscellaneous]\nFirst Launch=Disabled\n' >"$folder/Tavik.ini"
  # Once, a Tavik killed outright on the folder first, leaving its lock and a move file behind.
  if [ "$signal" = TERM ]; then
    start "$folder" || continue
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
  fi
  head -c 3000 /dev/urandom >"$folder/TavikAI.tmp"
  start "$folder" || continue
  grep -E '^Sig(Blk|Ign|Cgt)' "/proc/$pid/status" >>"$work/tavik.log"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status, not the normal end's 0"
  flock -n "$folder/Tavik.lock" true || fail "SIG$signal: the data folder is still locked"
  [ ! -e "$folder/TavikAI.tmp" ] || fail "SIG$signal: the temporary move file is still there"
  grep -q '^First Launch=Disabled' "$folder/Tavik.ini" || fail "SIG$signal: Tavik.ini lost its options"
  [ "$status" -eq 0 ] && echo "ok: SIG$signal closes the program as File > Exit does"
done
[ "$failures" -eq 0 ] || { cat "$work/tavik.log"; exit 1; }
