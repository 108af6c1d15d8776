#!/usr/bin/env bash
# Whole-process comparison: `marvane probe` over a batch of camera-like fixtures against
# `mediainfo --Full` over the same files. The order turns round every round (probe first, then
# mediainfo first, ...); a run that fails, or that does not report every file, ends the benchmark.
# Prints the median wall time of each and their ratio, then the median of the per-round ratios
# with its quartiles: a round's two runs follow each other, so that ratio is the one a shared host's
# slower minutes shift least.
#   bench/probe_vs_mediainfo.sh [BUILD_DIR] [ROUNDS] [COPIES]
# ROUNDS defaults to 32 (an even count puts each side first equally often; at 16 the ratio of the
# medians still moved by 0.05 from one run to the next on a shared host). COPIES > 1 repeats
# the batch under other names (a larger card's worth of clips), which shows how the one-time
# process start-up weighs against the per-file work. The fixtures are made afresh in a new
# temporary folder.
set -euo pipefail
build=${1:-build}
rounds=${2:-32}
copies=${3:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/probe_vs_mediainfo-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "probe_vs_mediainfo: $1; the benchmark stops here." >&2
    [[ -s ${2:-} ]] && tail -n 15 "$2" | sed 's/^/    /' >&2
    exit 1
}

"$build/make_media_fixtures" "$work/fx" >/dev/null || fail "cannot make the fixtures"
for ((c = 2; c <= copies; c++)); do
    mkdir -p "$work/fx$c"
    for f in "$work"/fx/*; do cp "$f" "$work/fx$c/"; done
done
shopt -s nullglob
files=()
for d in "$work"/fx*; do
    files+=("$d"/*.mp4 "$d"/*.MP4 "$d"/*.mov "$d"/*.ts "$d"/*.MOD "$d"/*.MTS "$d"/*.dv "$d"/*.avi)
done
((${#files[@]} > 0)) || fail "no fixtures to probe"
export MARVANE_DATA_DIR="$work/data"
mkdir -p "$MARVANE_DATA_DIR"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Each side is timed on its own, then its output is checked: one JSON line per file from the
# probe, one "Complete name" per file from mediainfo, so both did the whole batch.
run_probe() {
    local t0 t1 lines
    t0=$(now)
    "$build/marvane" probe --settings "$work/configx.ini" "${files[@]}" \
        >"$work/probe.out" 2>"$work/probe.err" || fail "marvane probe exited with $?" "$work/probe.err"
    t1=$(now)
    lines=$(grep -c '^{' "$work/probe.out" || true)
    ((lines == ${#files[@]})) || fail "marvane probe reported $lines of ${#files[@]} files" "$work/probe.out"
    echo $((t1 - t0)) >>"$work/probe.ns"
}
run_mediainfo() {
    local t0 t1 names
    t0=$(now)
    mediainfo --Full "${files[@]}" >"$work/mediainfo.out" 2>"$work/mediainfo.err" ||
        fail "mediainfo exited with $?" "$work/mediainfo.err"
    t1=$(now)
    names=$(grep -c '^Complete name' "$work/mediainfo.out" || true)
    ((names == ${#files[@]})) || fail "mediainfo reported $names of ${#files[@]} files" "$work/mediainfo.err"
    echo $((t1 - t0)) >>"$work/mediainfo.ns"
}

: >"$work/probe.ns"
: >"$work/mediainfo.ns"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
        run_probe
        run_mediainfo
    else
        run_mediainfo
        run_probe
    fi
done
p=$(median <"$work/probe.ns")
m=$(median <"$work/mediainfo.ns")
awk -v p="$p" -v m="$m" -v n="${#files[@]}" -v r="$rounds" 'BEGIN {
    printf "files: %d, rounds: %d (order alternating)\n", n, r
    printf "marvane probe    median %.1f ms\n", p / 1e6
    printf "mediainfo --Full median %.1f ms\n", m / 1e6
    printf "ratio %.2f\n", p / m
}'
paste "$work/probe.ns" "$work/mediainfo.ns" | awk '{print $1 / $2}' | sort -n >"$work/ratios"
q=$(((rounds + 2) / 4)); ((q >= 1)) || q=1
printf "per-round ratio: median %.2f, quartiles %.2f-%.2f\n" "$(median <"$work/ratios")" \
    "$(sed -n "${q}p" "$work/ratios")" "$(sed -n "$((rounds + 1 - q))p" "$work/ratios")"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
