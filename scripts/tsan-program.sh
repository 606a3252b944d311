#!/usr/bin/env bash
# tsan-program.sh [build-folder] -- runs the program's tests that start the computer's search under
# ThreadSanitizer: builds the ThreadSanitizer build (build-tsan by default) and the test programs that
# hold those tests, runs them through CTest with the Qt suppressions (tests/tsan-qt.supp) on the
# offscreen platform, and fails when a test fails or any report starts with "WARNING: ThreadSanitizer".
# The full log is kept in <build-folder>/tsan-program.log. A recipe to run by hand, not part of CI.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build-tsan}"
jobs="${TSAN_JOBS:-3}"
# The suites whose tests start a search through the turn (and the turn's own queue).
pattern='^(PlayGame|PlayGameDuringTheSearch|Ways/WayOutDuringTheSearch|Autoplay|MoveHistory|TrayBookkeeping|GameDialogs|GameFileTest|SetupCreation|WindowQueue)\.'

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE_THREAD=ON -DBUILD_TESTING=ON >/dev/null
# The image generator runs during the build under ThreadSanitizer too; its reports do not stop the build.
TSAN_OPTIONS=exitcode=0 cmake --build "$build" -j"$jobs" --target game_test_playgame game_test_movehistory \
    game_test_gamefile game_test_setupcreation game_test_turn

log="$build/tsan-program.log"
status=0
(cd "$build/tests/game" &&
     QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="suppressions=$root/tests/tsan-qt.supp" \
         ctest -V -j"$jobs" -R "$pattern") >"$log" 2>&1 || status=$?
reports=$(grep -c "WARNING: ThreadSanitizer" "$log" || true)
grep -E "tests passed|tests failed" "$log" || true
# A run that found no test to run checked nothing.
ran=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -1)
echo "tsan-program: ${ran:-0} test(s) run, $reports ThreadSanitizer report(s); log in $log"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ] || [ "${ran:-0}" -eq 0 ]; then exit 1; fi
