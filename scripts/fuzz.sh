#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for SECONDS (default 600) on a
# fresh copy of its seeds: the hand-written ones in fuzz/corpus/<target>/ and those made from the
# fixture makers' files, with fuzz/<target>.dict when there is one. Prints one line per target and fails when any target found a crash, a
# leak or a broken property; its input is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: the names of fuzz/*_fuzz.cpp without
#                                              "_fuzz" (default: all)
# FUZZ_JOBS=N runs N targets at once (default 1); FUZZ_NICE=N runs them at that niceness;
# FUZZ_WORK_DIR keeps the corpora, logs and crash inputs of this run apart (default build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-600}
shift || true
build=build-fuzz
work=${FUZZ_WORK_DIR:-$build}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DMARVANE_BUILD_FUZZ=ON -DMARVANE_BUILD_TESTS=OFF -DMARVANE_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_all

if (($#)); then
    targets=("$@")
else
    targets=()
    for src in fuzz/*_fuzz.cpp; do
        name=$(basename "$src" _fuzz.cpp)
        targets+=("$name")
    done
fi

# Seeds from the fixture makers: made again whenever a maker was rebuilt.
stamp=$build/seeds/.complete
if [[ ! -f $stamp || $build/make_media_fixtures -nt $stamp || $build/fuzz/make_fuzz_seeds -nt $stamp ]]; then
    rm -rf "$build/fixtures" "$build/seeds"
    "$build/make_media_fixtures" "$build/fixtures" mts mod modd dv mp4 interlaced rotated \
        phone xavc dji >/dev/null
    "$build/fuzz/make_fuzz_seeds" "$build/fixtures" Languages "$build/seeds"
    touch "$stamp"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

mkdir -p "$work/artifacts" "$work/logs"

run_one() {
    local name=$1
    local corpus=$work/corpus/$name
    local log=$work/logs/$name.log
    rm -rf "$corpus"
    mkdir -p "$corpus"
    for seeds in "fuzz/corpus/$name" "$build/seeds/$name"; do
        if [[ -d $seeds ]]; then
            cp "$seeds"/* "$corpus"/
        fi
    done
    local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$work/artifacts/$name-")
    if [[ -f fuzz/$name.dict ]]; then
        options+=(-dict="fuzz/$name.dict")
    fi
    local status=0
    nice -n "${FUZZ_NICE:-0}" "$build/fuzz/${name}_fuzz" "$corpus" "${options[@]}" >"$log" 2>&1 ||
        status=$?
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
    if ((status == 0)); then
        printf '%-14s runs %-10s %-22s ok\n' "$name" "${runs:-?}" "${cov:-cov: ?}"
    else
        local artifact
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        printf '%-14s runs %-10s %-22s FAILED (exit %d) %s; log %s\n' "$name" "${runs:-?}" \
            "${cov:-cov: ?}" "$status" "${artifact:-no input kept}" "$log"
        grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|property broken' \
            "$log" || true
        return 1
    fi
}

failed=0
running=0
for name in "${targets[@]}"; do
    if [[ ! -x $build/fuzz/${name}_fuzz ]]; then
        echo "fuzz.sh: no target $name" >&2
        exit 2
    fi
    run_one "$name" &
    running=$((running + 1))
    if ((running >= ${FUZZ_JOBS:-1})); then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
