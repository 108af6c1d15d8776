#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UBSan (clang) into build-asan/ and
# runs every test there. Any memory error, undefined behaviour or leak fails the test it happens
# in, including in the programs the tests start. Leaks that belong to system libraries are
# suppressed by tests/lsan.supp, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Set before the build too: the test lists are read by running the test programs.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMARVANE_SANITIZE=ON -DMARVANE_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
