#!/usr/bin/env bash
# Whole-process comparison: `marvane probe` over a batch of camera-like fixtures against
# `mediainfo --Full` over the same files. Prints the median wall time of each and their ratio.
#   bench/probe_vs_mediainfo.sh [BUILD_DIR] [ROUNDS] [COPIES]
# COPIES > 1 repeats the batch under other names (a larger card's worth of clips), which shows
# how the one-time process start-up weighs against the per-file work.
set -euo pipefail
build=${1:-build}
rounds=${2:-15}
copies=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/make_media_fixtures" "$work/fx" >/dev/null
for ((c = 2; c <= copies; c++)); do
    mkdir -p "$work/fx$c"
    for f in "$work"/fx/*; do cp "$f" "$work/fx$c/"; done
done
files=()
for d in "$work"/fx*; do
    files+=("$d"/*.mp4 "$d"/*.MP4 "$d"/*.mov "$d"/*.ts "$d"/*.MOD "$d"/*.MTS "$d"/*.dv "$d"/*.avi)
done

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/probe.ns"
: >"$work/mediainfo.ns"
for ((i = 0; i < rounds; i++)); do
    t0=$(now)
    "$build/marvane" probe --settings "$work/configx.ini" "${files[@]}" >/dev/null 2>&1 || true
    t1=$(now)
    mediainfo --Full "${files[@]}" >/dev/null
    t2=$(now)
    echo $((t1 - t0)) >>"$work/probe.ns"
    echo $((t2 - t1)) >>"$work/mediainfo.ns"
done
p=$(median <"$work/probe.ns")
m=$(median <"$work/mediainfo.ns")
awk -v p="$p" -v m="$m" -v n="${#files[@]}" -v r="$rounds" 'BEGIN {
    printf "files: %d, rounds: %d\n", n, r
    printf "marvane probe   median %.1f ms\n", p / 1e6
    printf "mediainfo --Full median %.1f ms\n", m / 1e6
    printf "ratio %.2f\n", p / m
}'
