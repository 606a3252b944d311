#!/usr/bin/env bash
# startuptime.sh [program] [runs] -- times the program from its start to the main window's first paint
# on the current DISPLAY, a few times over, in a data folder of its own (made on a first run that is not
# counted; the later runs are not first launches, so no Read Me window opens). Prints each run and the
# best and median figures in seconds. TMPDIR chooses where the data folder goes.
set -euo pipefail
program="${1:-build/game/tavik}"
runs="${2:-10}"
folder=$(mktemp -d "${TMPDIR:-/tmp}/tavik-startup-XXXXXX")
trap 'rm -rf "$folder"' EXIT
export TAVIK_DATA_DIR="$folder/" TAVIK_STARTUP_TIME=1
"$program" > /dev/null
sed -i 's/^First Launch=Enabled/First Launch=Disabled/' "$folder/Tavik.ini"
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s.%N)
  painted=$("$program" | sed -n 's/^first paint //p')
  times+=("$(echo "$painted - $start" | bc -l)")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1; printf "run %.3f\n", $1 }
  END { printf "best %.3f  median %.3f\n", t[1], t[int((NR + 1) / 2)] }'
