#!/bin/sh
# The whole test suite: built and run as usual, the data file fuzzer for a minute on its
# corpus, and the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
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
