#!/usr/bin/env bash
# check-release-flags.sh [source-folder] -- configures the release build the play command and the
# package make (RelWithDebInfo, no tests) in a scratch folder and reads each target's compile flags:
# the library's targets are compiled at -O3 with debug information, the program's stay at -O2.
# Prints each breach and exits 1 when there is one.
set -euo pipefail
src="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake -S "$src" -B "$scratch" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; exit 1; }

breaches=0
check() {  # folder target wanted-level
  local flags level
  flags="$scratch/$1/CMakeFiles/$2.dir/flags.make"
  [ -f "$flags" ] || { echo "check-release-flags: the release build has no target $2"; breaches=1; return; }
  # The last -O on the line is the one the compiler takes.
  level=$(grep '^CXX_FLAGS' "$flags" | grep -oE '(^| )-O[0-3sgz]?( |$)' | tail -n 1 | tr -d ' ')
  if [ "$level" != "$3" ] || ! grep '^CXX_FLAGS' "$flags" | grep -qE '(^| )-g( |$)'; then
    echo "check-release-flags: $2 is compiled with '${level:-no -O}'$(grep '^CXX_FLAGS' "$flags" |
         grep -qE '(^| )-g( |$)' || echo ' without -g'), not $3 with -g"
    breaches=1
  fi
}
for target in tavikshared tavikcore TavikAI; do check ai "$target" -O3; done
for target in tavikmodel tavikgame tavik; do check game "$target" -O2; done
exit "$breaches"
