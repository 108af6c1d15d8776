#!/usr/bin/env bash
# Runs the tests that open media in the test process under Valgrind's memcheck, in the project's
# own build (build/, from scripts/build.sh). It catches what the sanitizer build cannot: a read of
# memory that nothing wrote, such as an FFmpeg struct on the stack handed to a function that
# releases it first. MemorySanitizer would need FFmpeg, Qt and MediaInfo rebuilt instrumented;
# memcheck needs no rebuild. The tests that start the program (the command line) are left out:
# they exercise the same engine, and following each child would multiply the time.
# Reports that are not faults are suppressed by tests/valgrind.supp, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build

others=(JobRunnerTest 'PixelFormats/*' Decoder DecoderPreview StampHook SubtitleWriter AddFiles
    ParallelProbe IntakeRobustness DvReader DvReaderPool DurationCheck ReportReaders TimeTrack)
others=$(printf '%s.*:' "${others[@]}")
# Valgrind runs a process's threads one at a time, so the suites run as two processes side by
# side: the engine's tests take about as long under memcheck as all the others together.
groups=('EngineTest.*' "${others%:}")
if [[ -n ${MEMCHECK_FILTER:-} ]]; then
    groups=("$MEMCHECK_FILTER")
fi

# QT_ENABLE_REGEXP_JIT=0: memcheck cannot follow the code PCRE2 compiles at run time, and reports
# its every branch; the interpreter matches alike.
logs=$build/memcheck
rm -rf "$logs" && mkdir -p "$logs"
pids=()
for i in "${!groups[@]}"; do
    (cd "$build/tests" && QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 QT_ENABLE_REGEXP_JIT=0 \
        LD_PRELOAD="$build/libhwy_timer_for_valgrind.so" \
        valgrind --tool=memcheck --error-exitcode=101 --leak-check=no --num-callers=30 \
        --suppressions="$root/tests/valgrind.supp" \
        ./marvane_tests --gtest_filter="${groups[$i]}" --gtest_brief=1) >"$logs/group$i.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!groups[@]}"; do
    if ! wait "${pids[$i]}"; then
        failed=1
        echo "memcheck of ${groups[$i]} failed:" >&2
        grep -v '^\[' "$logs/group$i.log" | grep -A40 -E '==[0-9]+== [A-Z]' | head -120 >&2 || true
        grep -E '^\[  FAILED  \]|ERROR SUMMARY' "$logs/group$i.log" >&2 || true
        echo "(the whole report: $logs/group$i.log)" >&2
    fi
done
if ((failed)); then
    echo "Rerun one test with --track-origins=yes to see where an uninitialised value came from." >&2
    exit 1
fi
echo "memcheck: no errors"
