#!/bin/sh
# The data folder as the library chooses it for its host: the per-user folder for a program named
# exactly "tavik", the library's own folder for any other name (letter case counts).
# usage: datafolder_test.sh TAVIKHOST LIBRARY
set -eu
host=$1
library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$host" "$work/tavik"
cp "$host" "$work/Tavik"
unset TAVIK_DATA_DIR

run() {
    XDG_DATA_HOME="$work/xdg" "$work/$1" --library "$library" --games 1 --max-moves 2 --quiet | sed -n 's/^tavikhost: move file //p'
}

expected="$work/xdg/Kolbrunn/Tavik/TavikAI.tmp"
actual=$(run tavik)
[ "$actual" = "$expected" ] || { echo "tavik: got '$actual', expected '$expected'"; exit 1; }

expected="$(dirname "$library")/TavikAI.tmp"
actual=$(run Tavik)
[ "$actual" = "$expected" ] || { echo "Tavik: got '$actual', expected '$expected'"; exit 1; }
echo "data folders as expected"
