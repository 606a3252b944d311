#!/usr/bin/env bash
# fuzz.sh [TARGET|all] [SECONDS] -- build the libFuzzer targets with clang in build-fuzz/ and fuzz one
#     target (gamefile, setupfile, ini, movefile, familya, familyb, databases) or all of them, each for
#     SECONDS (default 600) with several processes (FUZZ_JOBS, default 4). Each target works on its own
#     corpus in build-fuzz/corpus/TARGET/, which starts from the seeds in fuzz/corpus/TARGET/ and is
#     kept from run to run; findings are written to build-fuzz/findings/TARGET/, the logs to
#     build-fuzz/runs/TARGET/.
# fuzz.sh smoke [SECONDS] -- all seven targets at once, one process each, SECONDS (default 20) on their
#     seed corpora; fails on any finding. The test command runs this.
# Every run prints, per target, the share of its inputs that reached each of its checks.
# fuzz.sh build -- only build the targets.
# fuzz.sh corpus -- build and regenerate the seeds in fuzz/corpus/, the games in fuzz/games/ and the
#     databases in fuzz/databases/ (which the gamefile, movefile and databases inputs name by index)
#     from real play (tavikmakecorpus); the regression inputs (regress-*) stay.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
targets=(gamefile setupfile ini movefile familya familyb databases)
command="${1:-all}"
seconds="${2:-}"
build=build-fuzz

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz.sh: clang is not installed (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 3
fi

build_targets() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DBUILD_TESTING=OFF -DTAVIK_FUZZ=ON \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzz_all >/dev/null
}

# Each input gets a second at most (a search at skill 1 takes a few milliseconds); the game files are
# the longest seeds.
options=(-timeout=10 -rss_limit_mb=4096 -max_len=131072 -print_final_stats=1)
# Each process prints at its end how many inputs reached each of its target's checks.
export TAVIK_FUZZ_REACH=1

run_target() {  # target seconds jobs
  local target=$1 time=$2 jobs=$3
  local corpus="$root/$build/corpus/$target" findings="$root/$build/findings/$target" logs="$root/$build/runs/$target"
  rm -rf "$logs"
  mkdir -p "$corpus" "$findings" "$logs"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  (cd "$logs" && "$root/$build/fuzz/fuzz_$target" "${options[@]}" -max_total_time="$time" -jobs="$jobs" \
       -workers="$jobs" -artifact_prefix="$findings/" "$corpus" >/dev/null 2>&1) || true
  summarize "$target" "$logs"/fuzz-*.log
}

# summarize prints a target's inputs run and inputs per second from its logs; false after a finding.
summarize() {
  local target=$1
  shift
  local runs=0 speed=0 found=0
  for log in "$@"; do
    local n s
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    s=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    runs=$((runs + ${n:-0}))
    speed=$((speed + ${s:-0}))
    grep -qE "ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error|^fuzz: " "$log" && found=1
  done
  printf 'fuzz_%-10s %10d inputs  %6d inputs/s (%d process%s)%s\n' "$target" "$runs" "$speed" "$#" \
         "$([ $# -gt 1 ] && echo es)" "$([ $found -eq 1 ] && echo '  FINDING: see the log')"
  # The share of the inputs that reached each check, summed over the processes (TAVIK_FUZZ_REACH).
  awk '/^reach: / { name = substr($0, 8); sub(/ [0-9]+ of [0-9]+ \(.*$/, "", name)
                    count = $(NF - 3); inputs[FILENAME] = $(NF - 1)
                    if (!(name in n)) order[++k] = name
                    n[name] += count }
       END { for (f in inputs) all += inputs[f]
             for (i = 1; i <= k; ++i) printf "    %-44s %10d of %10d  %5.1f%%\n", order[i], n[order[i]], all, all ? 100 * n[order[i]] / all : 0 }' "$@"
  [ $found -eq 0 ]
}

case "$command" in
  build)
    build_targets
    ;;
  corpus)
    build_targets
    find fuzz/corpus -type f ! -name 'regress-*' -delete
    rm -rf fuzz/games fuzz/databases
    "$build/fuzz/tavikmakecorpus" fuzz/corpus "$build/share/tavik/Databases/Setups.mdb"
    ;;
  smoke)
    build_targets
    time=${seconds:-20}
    status=0
    rm -rf "$build/smoke"
    for target in "${targets[@]}"; do
      mkdir -p "$build/smoke/$target/work"
      cp fuzz/corpus/"$target"/* "$build/smoke/$target/work/"
      # libFuzzer runs every seed first, then mutates them; all seven targets run at once. A fixed seed
      # makes the mutations the same in every run, so a finding here comes back.
      (cd "$build/smoke/$target" &&
       "$root/$build/fuzz/fuzz_$target" "${options[@]}" -seed=1 -max_total_time="$time" -artifact_prefix=./ work \
          > fuzz-0.log 2>&1) &
    done
    wait
    for target in "${targets[@]}"; do
      summarize "$target" "$build/smoke/$target/fuzz-0.log" || status=1
    done
    [ $status -eq 0 ] || echo "fuzz.sh: a smoke run found a fault; the input is in $build/smoke/TARGET/" >&2
    exit $status
    ;;
  all | gamefile | setupfile | ini | movefile | familya | familyb | databases)
    build_targets
    time=${seconds:-600}
    jobs=${FUZZ_JOBS:-4}
    status=0
    if [ "$command" = all ]; then
      for target in "${targets[@]}"; do run_target "$target" "$time" "$jobs" || status=1; done
    else
      run_target "$command" "$time" "$jobs" || status=1
    fi
    exit $status
    ;;
  *)
    echo "usage: $0 [gamefile|setupfile|ini|movefile|familya|familyb|databases|all] [SECONDS] | smoke [SECONDS] | corpus" >&2
    exit 2
    ;;
esac
