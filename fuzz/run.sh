#!/bin/sh
# fuzz/run.sh [SECONDS] [JOBS]
# Builds the data file fuzzer with clang, makes the seed corpus and fuzzes for SECONDS
# (default 60). Memory is capped, so a count that makes the reader allocate beyond its
# input shows up as a failure. Crashes land in build-fuzz/artifacts/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
mkdir -p build-fuzz/corpus build-fuzz/artifacts
./build-fuzz/make_seeds build-fuzz/corpus
exec ./build-fuzz/data_file_fuzz -max_total_time="$seconds" -rss_limit_mb=1024 -max_len=80000 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus
