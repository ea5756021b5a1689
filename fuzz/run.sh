#!/bin/sh
# fuzz/run.sh [SECONDS] [JOBS]
# Builds the data file fuzzer with clang, makes the seed corpus and fuzzes for SECONDS
# (default 60). Memory is capped, inputs go up to 4 MB, and the target checks what the
# loaded table keeps, so a count that makes the reader allocate for records that are not
# there shows up as a failure. Everything a run writes stays in build-fuzz/: its log in
# fuzz.log (with several JOBS, each job's in fuzz-N.log), crashes in artifacts/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
cd build-fuzz
mkdir -p corpus artifacts
./make_seeds corpus
if [ "$jobs" -gt 1 ]; then
    parallel="-jobs=$jobs -workers=$jobs"
else
    parallel=""
fi
# The run's own log stays here too; the summary (or, on a finding, the log's end) is shown.
# shellcheck disable=SC2086 # parallel holds zero or two options
if ./data_file_fuzz -max_total_time="$seconds" -rss_limit_mb=1024 -max_len=4194304 \
    $parallel -print_final_stats=1 -artifact_prefix=artifacts/ corpus >fuzz.log 2>&1; then
    grep -E '^(Done|stat::)' fuzz.log || tail -n 5 fuzz.log
else
    status=$?
    tail -n 60 fuzz.log
    echo "fuzzing found a fault: see build-fuzz/fuzz.log and build-fuzz/artifacts/" >&2
    exit "$status"
fi
