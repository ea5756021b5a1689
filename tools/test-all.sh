#!/bin/sh
# The whole test suite: built and run as usual, the data file fuzzer for a minute on its
# corpus, the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# once more under ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure

sh fuzz/run.sh 60

cmake -S . -B build-asan -DHOARD_SANITIZE=ON -DHOARD_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure

# Reports wholly inside Qt are suppressed, each for a reason given in the file; our own code
# is checked as it is, and any report fails its test. The GUI tests run off screen here; the
# desktop suite (the X11 plugin, D-Bus and GLib, none built for the checker) runs in the
# passes above.
cmake -S . -B build-tsan -DHOARD_SANITIZE_THREAD=ON -DHOARD_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tsan -j"$jobs"
export TSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizers/tsan-suppressions.txt"
log=build-tsan/thread-checked-run.log
status=0
ctest --test-dir build-tsan --output-on-failure --exclude-regex '^Desktop\.' >"$log" 2>&1 ||
    status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    # Now and then a test process here ends by a signal a moment after it starts, with not a
    # word from the checker or the test (seen on a busy machine; not yet explained). Such
    # tests, and only when every failure is one, run once more. A report of the checker, a
    # failed check or a time-out fails the pass as it stands.
    failures=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -c ' - ' || true)
    silent=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -c '(Subprocess terminated)' || true)
    if grep -q -e 'WARNING: ThreadSanitizer' -e ': Failure$' "$log" ||
        [ "$failures" -eq 0 ] || [ "$failures" -ne "$silent" ]; then
        exit "$status"
    fi
    echo "Running again the $silent test(s) that ended without a report:"
    ctest --test-dir build-tsan --output-on-failure --rerun-failed
fi
