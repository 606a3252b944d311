#!/usr/bin/env bash
# dev.sh play -- install what is missing, build and start the game.
# dev.sh test -- install what is missing, build the release program, then beside the sanitizer build
#                and the whole CTest suite run the real-window tests on private X servers and the
#                release build's long searches; then fuzz each reader and export family for a short
#                while (scripts/fuzz.sh smoke).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-play}"
SECONDS=0

packages=(build-essential cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
          sqlite3 qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev libqt6multimedia6 libcurl4-openssl-dev libgl-dev
          xdg-utils appstream dpkg-dev file
          xvfb openbox xdotool wmctrl imagemagick x11-utils fonts-dejavu-core clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Every program a step runs, with the package that brings it: a missing one stops the command here, by
# name, instead of half-way through the build or as a test that fails for a reason nobody sees.
programs=(gcc:gcc g++:g++ make:make cmake:cmake pkg-config:pkg-config sqlite3:sqlite3 xdg-open:xdg-utils
          cpack:cmake file:file dpkg-shlibdeps:dpkg-dev dpkg-deb:dpkg)
[ "$mode" = test ] &&
  programs+=(ctest:cmake Xvfb:xvfb openbox:openbox xdotool:xdotool wmctrl:wmctrl import:imagemagick
             compare:imagemagick convert:imagemagick identify:imagemagick xprop:x11-utils xwininfo:x11-utils
             appstreamcli:appstream clang-14:clang-14 clang++-14:clang-14 ldd:libc-bin timeout:coreutils
             nice:coreutils)
for entry in "${programs[@]}"; do
  command -v "${entry%%:*}" >/dev/null ||
    { echo "dev.sh: ${entry%%:*} is missing after the install step; it comes with the package ${entry#*:}" >&2; exit 1; }
done

jobs=$(nproc)
case "$mode" in
  play)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    cmake --build build -j "$jobs"
    if [ -x build/game/tavik ]; then
      exec build/game/tavik
    else
      exec build/tools/host/tavikhost --games 1
    fi
    ;;
  test)
    # Two lines of work side by side. First the release program (build-window/), as a player gets it,
    # on every processor; then its line goes on beside the rest: the Debian package, then, side by side,
    # the real-window layer on X servers of its own (mostly waiting on the screen), the search's level-3
    # signature and the recorded games replayed at Expert before every computer move, on a quarter of the
    # processors. The other line is the sanitizer build and all CTest suites, then a short fuzzing of
    # each target on its seeds. The clang fuzz targets are built at the lowest priority beside everything.
    cmake -S . -B build-window -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    # The sanitizer build keeps line tables only (-g1): the sanitizers' reports still name file and line,
    # and the build, which decides when the suites can start, is the shorter for it.
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON -DBUILD_TESTING=ON \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
    mkdir -p build-window build-fuzz
    # Process groups of their own (job control on for the starts), so that a failure stops the other
    # lines with their X servers and compilers.
    set -m
    nice -n 19 bash scripts/fuzz.sh build > build-fuzz/build.log 2>&1 &
    fuzz_build=$!
    trap 'kill -TERM -- -"$fuzz_build" ${window_line:+-"$window_line"} 2>/dev/null || true' EXIT
    # Everything the package holds is built here, on every processor (cpack would build what is left one
    # file at a time).
    cmake --build build-window -j "$jobs" > build-window/window.log 2>&1 ||
      { cat build-window/window.log; echo "dev.sh: the release build failed" >&2; exit 1; }
    released=$SECONDS
    threads=$(((jobs + 3) / 4))
    (
      # The search's signature at the strongest level (CTest checks the two others): a count of the
      # positions searched, the same on any machine.
      # They run below the sanitizer build's priority: that build and the suites after it are the
      # command's longest line, and these have the time the real-window tests take to finish in.
      TAVIK_DATA_DIR="$PWD/build-window/bench/" nice -n 10 build-window/bench/tavikbench --levels 3 \
        --threads "$threads" --check bench/signature.txt > build-window/signature.log 2>&1 &
      pids=($!) whats=("the level-3 signature") logs=(signature.log)
      # Every recorded game replayed at Expert before each computer move, as the games were played (the
      # sanitizer build's CTest asks every fifth): the moves the library chooses again. One process a
      # game, each in a data folder of its own.
      for game in tests/fixtures/games/*.txt; do
        name=$(basename "$game" .txt)
        rm -rf "build-window/replay-$name"
        TAVIK_DATA_DIR="$PWD/build-window/replay-$name/" TAVIK_THREADS=$threads nice -n 10 build-window/bench/tavikreplay \
          "$game" --as-played --check bench/asplayed.txt > "build-window/replay-$name.log" 2>&1 &
        pids+=($!) whats+=("$name replayed at Expert") logs+=("replay-$name.log")
      done
      # The Debian package, which the real-window layer unpacks into a scratch root and starts once.
      (cd build-window && cpack -G DEB)
      echo "dev.sh: the release program built at $released s, its package at $SECONDS s"
      windows=0
      bash tests/window/realwindow.sh build-window/game/tavik build-window/window-shots || windows=$?
      failed=0
      for i in "${!pids[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        echo "---- ${whats[$i]} (build-window/${logs[$i]}):"
        cat "build-window/${logs[$i]}"
        [ "$status" -eq 0 ] || { echo "dev.sh: ${whats[$i]} failed"; failed=1; }
      done
      [ "$failed" -eq 0 ] || exit 1
      exit "$windows"
    ) >> build-window/window.log 2>&1 &
    window_line=$!
    set +m
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export QT_QPA_PLATFORM=offscreen
    cmake --build build-test -j "$jobs"
    built=$SECONDS
    suites=0
    (cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600) || suites=$?
    tested=$SECONDS
    fuzz=0
    if wait "$fuzz_build"; then
      bash scripts/fuzz.sh smoke 20 || fuzz=$?
    else
      fuzz=1
      echo "dev.sh: the fuzz build failed:" >&2
      cat build-fuzz/build.log >&2
    fi
    fuzzed=$SECONDS
    window=0
    wait "$window_line" || window=$?
    trap - EXIT
    echo "---- the release build, the package, the real-window layer, the level-3 signature and the replays at Expert (build-window/window.log):"
    cat build-window/window.log
    [ "$suites" -eq 0 ] || { echo "dev.sh: CTest failed" >&2; exit "$suites"; }
    [ "$fuzz" -eq 0 ] || { echo "dev.sh: the fuzz build or its smoke run failed" >&2; exit "$fuzz"; }
    [ "$window" -eq 0 ] ||
      { echo "dev.sh: the package, the real-window layer, the level-3 signature or a replay at Expert failed" >&2
        exit "$window"; }
    echo "dev.sh test: passed in $SECONDS s on $jobs cores (release build $released s, sanitizer build" \
         "$((built - released)) s, CTest $((tested - built)) s, the fuzz smoke $((fuzzed - tested)) s, then the" \
         "window line $((SECONDS - fuzzed)) s more)"
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
