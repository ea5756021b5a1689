#!/bin/sh
# fuzz/run.sh [SECONDS] [JOBS]
# Builds the fuzzers with clang, makes their seed corpora and fuzzes each for SECONDS
# (default 60): the data file reader, then the JSON and the CSV import. Memory is capped
# and each target checks what its reader keeps, so input that makes a reader allocate
# beyond what it holds shows up as a failure. Everything a run writes stays in
# build-fuzz/: each target's log in fuzz-TARGET.log (with several JOBS, each job's in
# fuzz-N.log), crashes in artifacts/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
cd build-fuzz
mkdir -p corpus corpus-json corpus-csv artifacts
./make_seeds corpus
./make_import_seeds json corpus-json
./make_import_seeds csv corpus-csv
if [ "$jobs" -gt 1 ]; then
    parallel="-jobs=$jobs -workers=$jobs"
else
    parallel=""
fi
# fuzz TARGET CORPUS MAX_LEN: the run's own log stays here too; the summary (or, on a
# finding, the log's end) is shown.
fuzz() {
    echo "$1:"
    # shellcheck disable=SC2086 # parallel holds zero or two options
    if ./"$1" -max_total_time="$seconds" -rss_limit_mb=1024 -max_len="$3" \
        $parallel -print_final_stats=1 -artifact_prefix=artifacts/"$1"- "$2" >fuzz-"$1".log 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units)' fuzz-"$1".log || tail -n 5 fuzz-"$1".log
    else
        status=$?
        tail -n 60 fuzz-"$1".log
        echo "fuzzing found a fault: see build-fuzz/fuzz-$1.log and build-fuzz/artifacts/" >&2
        exit "$status"
    fi
}
fuzz data_file_fuzz corpus 4194304
fuzz json_import_fuzz corpus-json 262144
fuzz csv_import_fuzz corpus-csv 262144
