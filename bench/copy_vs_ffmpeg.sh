#!/usr/bin/env bash
# Whole-process comparison of a copy: `marvane embed --format "MKV(ORIGINAL)"` on an AVCHD-like
# clip (1080i H.264 at a camera's 24 Mb/s with AC-3 sound, in an MPEG-TS file) against
# `ffmpeg -i SRC -map 0 -c copy OUT.mkv`, the ffmpeg tool's copy into the same container. Both
# read and write the same bytes; marvane also probes the file, reads its recording time and adds
# the time track and chapters, and that is what the comparison prices. The order turns round every
# round; each run is timed with /usr/bin/time (wall clock and peak resident memory), its output is
# checked and removed before the next run. A run that fails ends the benchmark.
#   bench/copy_vs_ffmpeg.sh [BUILD_DIR] [ROUNDS] [SECONDS]
# ROUNDS defaults to 8, SECONDS (the clip's length) to 60. The clip is made afresh in a new
# temporary folder (about 180 MB at 60 s), whose file system is the disk both sides work on; run it
# on a quiet machine, the copy being bound by the disk and the page cache.
set -euo pipefail
build=${1:-build}
rounds=${2:-8}
seconds=${3:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/copy_vs_ffmpeg-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "copy_vs_ffmpeg: $1; the benchmark stops here." >&2
    [[ -s ${2:-} ]] && tail -n 15 "$2" | sed 's/^/    /' >&2
    exit 1
}

src="$work/00001.MTS"
# Constant bit rate with filler, as cameras write: the file holds the camera's bytes, not what a
# test picture compresses to.
ffmpeg -nostdin -y -loglevel error \
    -f lavfi -i "testsrc2=size=1920x1080:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$seconds" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -flags +ildct+ilme -g 12 -bf 2 \
    -b:v 24M -minrate 24M -maxrate 24M -bufsize 9M -x264-params "tff=1:nal-hrd=cbr:force-cfr=1" \
    -c:a ac3 -b:a 256k -ac 2 -f mpegts -mpegts_m2ts_mode 1 "$src" 2>"$work/make.err" ||
    fail "cannot make the clip" "$work/make.err"
export MARVANE_DATA_DIR="$work/data"
mkdir -p "$MARVANE_DATA_DIR" "$work/out"
: >"$work/configx.ini"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The output's packets, counted: both sides copied the whole clip.
packets() { ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1" |
    awk '{n += $1} END {print n + 0}'; }
wanted=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
    -of csv=p=0 "$src" | awk 'NF {print $1; exit}')

run_marvane() {
    rm -f "$work"/out/*
    /usr/bin/time -f "%e %M" -o "$work/time.tmp" \
        "$build/marvane" embed --settings "$work/configx.ini" --format "MKV(ORIGINAL)" \
        --output "$work/out" "$src" >"$work/marvane.out" 2>"$work/marvane.err" ||
        fail "marvane embed exited with $?" "$work/marvane.err"
    grep -q '"state":"finished"' "$work/marvane.out" || fail "marvane did not finish" "$work/marvane.out"
    (($(packets "$work/out/00001.mkv") >= wanted)) || fail "marvane's output is short"
    cat "$work/time.tmp" >>"$work/marvane.times"
}
run_ffmpeg() {
    rm -f "$work"/out/*
    /usr/bin/time -f "%e %M" -o "$work/time.tmp" \
        ffmpeg -nostdin -y -loglevel error -i "$src" -map 0 -c copy "$work/out/copy.mkv" \
        2>"$work/ffmpeg.err" || fail "ffmpeg exited with $?" "$work/ffmpeg.err"
    (($(packets "$work/out/copy.mkv") >= wanted)) || fail "ffmpeg's output is short"
    cat "$work/time.tmp" >>"$work/ffmpeg.times"
}

: >"$work/marvane.times"
: >"$work/ffmpeg.times"
echo "clip: ${seconds} s, $(($(stat -c %s "$src") / 1000000)) MB; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < rounds; i++)); do
    if ((i % 2 == 0)); then
        run_marvane
        run_ffmpeg
    else
        run_ffmpeg
        run_marvane
    fi
done
mw=$(cut -d' ' -f1 "$work/marvane.times" | median)
fw=$(cut -d' ' -f1 "$work/ffmpeg.times" | median)
mm=$(cut -d' ' -f2 "$work/marvane.times" | median)
fm=$(cut -d' ' -f2 "$work/ffmpeg.times" | median)
awk -v mw="$mw" -v fw="$fw" -v mm="$mm" -v fm="$fm" -v r="$rounds" 'BEGIN {
    printf "rounds: %d (order alternating)\n", r
    printf "marvane embed MKV(ORIGINAL)  median wall %.2f s, peak memory %.1f MB\n", mw, mm / 1024
    printf "ffmpeg -map 0 -c copy        median wall %.2f s, peak memory %.1f MB\n", fw, fm / 1024
    printf "ratio: wall %.2f, peak memory %.2f\n", mw / fw, mm / fm
}'
paste -d' ' "$work/marvane.times" "$work/ffmpeg.times" | awk '{print $1 / $3}' | sort -n >"$work/ratios"
q=$(((rounds + 2) / 4)); ((q >= 1)) || q=1
printf "per-round wall ratio: median %.2f, quartiles %.2f-%.2f\n" "$(median <"$work/ratios")" \
    "$(sed -n "${q}p" "$work/ratios")" "$(sed -n "$((rounds + 1 - q))p" "$work/ratios")"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
