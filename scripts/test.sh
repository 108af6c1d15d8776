#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the tests that open media under
# Valgrind's memcheck, every test again built with AddressSanitizer and UBSan, and each fuzz target
# for a short while. Says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
stage() {
    local name=$1
    shift
    local start=$SECONDS
    "$@"
    timings+=("$(printf '%-28s %4d s' "$name" $((SECONDS - start)))")
}
tests() {
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300)
}

stage "setup" scripts/setup.sh
stage "build" scripts/build.sh
stage "tests" tests
stage "memcheck of the media tests" scripts/memcheck.sh
stage "sanitizer build and tests" scripts/sanitize.sh
stage "fuzzing, 20 s per target" scripts/fuzz.sh 20

echo "Stage times:"
printf '  %s\n' "${timings[@]}"
