#!/usr/bin/env bash
# dev.sh play -- install what is missing, build and start the game.
# dev.sh test -- install what is missing, build with the sanitizers and run the whole test suite, then
#                build the release program and run the real-window tests on a private X server, and
#                fuzz each reader and export family for a short while (scripts/fuzz.sh smoke).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-play}"

packages=(build-essential cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
          sqlite3 qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev libqt6multimedia6 libcurl4-openssl-dev libgl-dev
          xdg-utils appstream dpkg-dev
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
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZE=ON -DBUILD_TESTING=ON
    cmake --build build-test -j "$jobs"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export QT_QPA_PLATFORM=offscreen
    (cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600)
    # The real-window layer runs the release program, as a player gets it, on an X server of its own.
    cmake -S . -B build-window -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
    cmake --build build-window -j "$jobs" --target tavik
    # The Debian package, which the real-window layer unpacks into a scratch root and starts once.
    (cd build-window && cpack -G DEB)
    # The fuzz targets are built with clang (the library and the program's model with them) while the
    # real-window layer runs, then each is fuzzed for a short while on its seeds.
    fuzz_build=""
    if command -v clang++-14 >/dev/null || command -v clang++ >/dev/null; then
      mkdir -p build-fuzz
      nice bash scripts/fuzz.sh build > build-fuzz/build.log 2>&1 &
      fuzz_build=$!
    else
      echo "dev.sh: clang is not installed; the fuzz smoke run is left out" >&2
    fi
    bash tests/window/realwindow.sh build-window/game/tavik build-window/window-shots
    if [ -n "$fuzz_build" ]; then
      wait "$fuzz_build" || { cat build-fuzz/build.log >&2; exit 1; }
      bash scripts/fuzz.sh smoke 20
    fi
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
