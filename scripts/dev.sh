#!/usr/bin/env bash
# dev.sh play -- install what is missing, build and start the game.
# dev.sh test -- install what is missing, build with the sanitizers and run the whole test suite; beside
#                it build the release program and run the real-window tests on private X servers; then
#                fuzz each reader and export family for a short while (scripts/fuzz.sh smoke).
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
    # Two lines of work side by side. One builds the release program (build-window/), as a player gets
    # it, and its Debian package, then runs the real-window layer on X servers of its own (mostly waiting
    # on the screen, little processor time). The other is the sanitizer build and all CTest suites, then
    # a short fuzzing of each target on its seeds. The release build takes a quarter of the processors and
    # leaves the rest to the sanitizer build; the clang fuzz targets are built at the lowest priority
    # beside everything.
    cmake -S . -B build-window -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON -DBUILD_TESTING=ON
    mkdir -p build-window build-fuzz
    # Process groups of their own (job control on for the starts), so that a failure stops the other
    # lines with their X servers and compilers.
    set -m
    (
      cmake --build build-window -j $(((jobs + 3) / 4)) --target tavik tavikbench
      # The Debian package, which the real-window layer unpacks into a scratch root and starts once.
      (cd build-window && cpack -G DEB)
      echo "dev.sh: the release program and its package built at $SECONDS s"
      # The search's signature at the strongest level (CTest checks the two others): a count of the
      # positions searched, the same on any machine. It searches while the real-window layer waits on
      # its screens, on the release build's share of the processors.
      TAVIK_DATA_DIR="$PWD/build-window/bench/" build-window/bench/tavikbench --levels 3 \
        --threads $(((jobs + 3) / 4)) --check bench/signature.txt > build-window/signature.log 2>&1 &
      signature_check=$!
      windows=0
      bash tests/window/realwindow.sh build-window/game/tavik build-window/window-shots || windows=$?
      signature=0
      wait "$signature_check" || signature=$?
      echo "---- the level-3 signature (build-window/signature.log):"
      cat build-window/signature.log
      [ "$signature" -eq 0 ] || { echo "dev.sh: the level-3 signature check failed"; exit "$signature"; }
      exit "$windows"
    ) > build-window/window.log 2>&1 &
    window_line=$!
    nice -n 19 bash scripts/fuzz.sh build > build-fuzz/build.log 2>&1 &
    fuzz_build=$!
    set +m
    trap 'kill -TERM -- -"$window_line" -"$fuzz_build" 2>/dev/null || true' EXIT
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
    echo "---- the release build, the package and the real-window layer (build-window/window.log):"
    cat build-window/window.log
    [ "$suites" -eq 0 ] || { echo "dev.sh: CTest failed" >&2; exit "$suites"; }
    [ "$fuzz" -eq 0 ] || { echo "dev.sh: the fuzz build or its smoke run failed" >&2; exit "$fuzz"; }
    [ "$window" -eq 0 ] ||
      { echo "dev.sh: the release build, the level-3 signature or the real-window layer failed" >&2; exit "$window"; }
    echo "dev.sh test: passed in $SECONDS s on $jobs cores (sanitizer build $built s, CTest $((tested - built)) s," \
         "the fuzz smoke $((fuzzed - tested)) s, then the real-window line $((SECONDS - fuzzed)) s more)"
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
