#!/usr/bin/env bash
# Whole-process comparison of a split: `marvane split` on a DV-AVI tape of three recordings
# against `cp` of the same file followed by `sync` of the copy (a split part is flushed to disk
# before it takes its name, so the copy is too). Both read and write the same bytes; marvane also
# reads the frames' dates, a second apart, and muxes three files, and that is what the comparison
# prices. The order turns round every round; each run is timed with /usr/bin/time (wall clock and
# peak resident memory), its output is checked and removed before the next run.
#   bench/split_vs_cp.sh [BUILD_DIR] [ROUNDS] [SECONDS]
# ROUNDS defaults to 8, SECONDS (the tape's length) to 60 (about 220 MB of PAL DV). The tape is
# made afresh in a new temporary folder, whose file system is the disk both sides work on; run it
# on a quiet machine, both sides being bound by the disk and the page cache.
set -euo pipefail
build=${1:-build}
rounds=${2:-8}
seconds=${3:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/split_vs_cp-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "split_vs_cp: $1; the benchmark stops here." >&2
    [[ -s ${2:-} ]] && tail -n 15 "$2" | sed 's/^/    /' >&2
    exit 1
}

third=$(awk -v s="$seconds" 'BEGIN {printf "%.2f", s / 3}')
i=0
for when in 1998-02-03T10:00:00Z 2005-07-04T23:59:59Z 2001-01-01T12:00:00Z; do
    i=$((i + 1))
    ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc2=size=720x576:rate=25" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$third" -c:v dvvideo \
        -pix_fmt yuv420p -c:a pcm_s16le -ar 48000 -ac 2 -metadata "creation_time=$when" \
        -f dv "$work/take$i.dv" 2>"$work/make.err" || fail "cannot make a take" "$work/make.err"
done
cat "$work"/take1.dv "$work"/take2.dv "$work"/take3.dv >"$work/tape.dv"
rm -f "$work"/take?.dv
src="$work/tape.avi"
ffmpeg -nostdin -y -loglevel error -i "$work/tape.dv" -c copy "$src" 2>"$work/make.err" ||
    fail "cannot make the tape" "$work/make.err"
rm -f "$work/tape.dv"
export MARVANE_DATA_DIR="$work/data"
mkdir -p "$MARVANE_DATA_DIR" "$work/out"
: >"$work/configx.ini"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

run_marvane() {
    rm -f "$work"/out/*
    /usr/bin/time -f "%e %M" -o "$work/time.tmp" \
        "$build/marvane" split --settings "$work/configx.ini" --output "$work/out" "$src" \
        >"$work/marvane.out" 2>"$work/marvane.err" ||
        fail "marvane split exited with $?" "$work/marvane.err"
    (($(grep -c '"state":"finished"' "$work/marvane.out") == 3)) ||
        fail "marvane did not write three parts" "$work/marvane.out"
    cat "$work/time.tmp" >>"$work/marvane.times"
}
run_cp() {
    rm -f "$work"/out/*
    /usr/bin/time -f "%e %M" -o "$work/time.tmp" \
        sh -c 'cp "$1" "$2" && sync "$2"' sh "$src" "$work/out/copy.avi" 2>"$work/cp.err" ||
        fail "cp exited with $?" "$work/cp.err"
    cat "$work/time.tmp" >>"$work/cp.times"
}

: >"$work/marvane.times"
: >"$work/cp.times"
echo "tape: ${seconds} s, $(($(stat -c %s "$src") / 1000000)) MB; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
        run_marvane
        run_cp
    else
        run_cp
        run_marvane
    fi
done
mw=$(cut -d' ' -f1 "$work/marvane.times" | median)
cw=$(cut -d' ' -f1 "$work/cp.times" | median)
mm=$(cut -d' ' -f2 "$work/marvane.times" | median)
cm=$(cut -d' ' -f2 "$work/cp.times" | median)
awk -v mw="$mw" -v cw="$cw" -v mm="$mm" -v cm="$cm" -v r="$rounds" 'BEGIN {
    printf "rounds: %d (order alternating)\n", r
    printf "marvane split     median wall %.2f s, peak memory %.1f MB\n", mw, mm / 1024
    printf "cp + sync         median wall %.2f s, peak memory %.1f MB\n", cw, cm / 1024
    printf "ratio: wall %.2f (aim: at most 1.5)\n", (cw > 0 ? mw / cw : 0)
}'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
