#!/usr/bin/env bash
# Compares what two builds of marvane make of the media fixtures: every output format on every
# fixture, each build with a fresh settings file, HOME and data folder, one file at a time, in
# UTC. Every output is compared byte for byte and the JSON lines line for line (with the output
# folder's name taken out). An output the old build does not itself make twice byte for byte is
# non-deterministic: for it the decoded frames and samples are compared instead
# (ffmpeg -f framemd5), and the table says so. Where not even the old build's frames repeat, that
# fixture is made again by both builds on one processor (taskset), where x264 runs on one thread,
# and compared byte for byte there.
#
#   tools/compare_outputs.sh OLD_BIN NEW_BIN [FORMAT...]
#
# FORMAT defaults to every output format `marvane embed` makes. The fixtures come from
# MAKE_FIXTURES (default: make_media_fixtures beside OLD_BIN, else build/make_media_fixtures).
# WORK_DIR keeps the outputs (default: a new temporary folder, removed at the end). Prints one
# line per format and fixture and a summary; exits 0 when every output and JSON line agrees.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
old_bin=$(realpath "$1")
new_bin=$(realpath "$2")
shift 2
formats=("$@")
if [[ ${#formats[@]} -eq 0 ]]; then
    formats=(VCD SVCD DVD WMV FLV "AVI(H264)" MOV "MP4(MPEG4)" "MP4(H264)" M2TS "AVI(MPEG4)" WEBM)
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
maker=${MAKE_FIXTURES:-}
if [[ -z $maker ]]; then
    if [[ -x $(dirname "$old_bin")/make_media_fixtures ]]; then
        maker=$(dirname "$old_bin")/make_media_fixtures
    else
        maker=$repo/build/make_media_fixtures
    fi
fi
for tool in "$old_bin" "$new_bin" "$maker"; do
    [[ -x $tool ]] || { echo "compare_outputs.sh: $tool is not an executable" >&2; exit 2; }
done
for tool in ffmpeg taskset; do
    command -v $tool >/dev/null || { echo "compare_outputs.sh: $tool is needed" >&2; exit 2; }
done

if [[ -n ${WORK_DIR:-} ]]; then
    work=$WORK_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/compare_outputs.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
fixtures=$work/fixtures
rm -rf "$fixtures"
mkdir -p "$fixtures"
"$maker" "$fixtures" >/dev/null
# The media files; their side files (XML, SRT, MODD, MOI) stay beside them and are read there.
mapfile -t media < <(cd "$fixtures" && ls | grep -Eiv '\.(xml|srt|modd|moi)$' | sort)

# One command of one build: one fixture in one format, into a folder of its own (a job takes the
# files of one frame size). PIN non-empty: on one processor only.
run_fixture() { # BIN DIR FORMAT FIXTURE [PIN]
    local bin=$1 dir=$2 format=$3 m=$4 pin=${5:-}
    local launcher=()
    [[ -n $pin ]] && launcher=(taskset -c "$pin")
    mkdir -p "$dir/home" "$dir/data" "$dir/out/$m"
    set +e
    (cd "$dir" && env -i PATH="$PATH" HOME="$dir/home" MARVANE_DATA_DIR="$dir/data" TZ=UTC \
        LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir/home" \
        "${launcher[@]}" "$bin" embed --settings "$dir/settings.ini" --format "$format" \
        --threads 1 --output "$dir/out/$m" -- "$fixtures/$m" >"$dir/json" 2>"$dir/stderr")
    local status=$?
    set -e
    echo "$m $status" >>"$dir/exit"
    sed "s#$dir/out#OUT#g" "$dir/json" >>"$dir/json.normal"
}

# One run of one build: every fixture in one format.
run() { # BIN NAME FORMAT
    local bin=$1 name=$2 format=$3
    local dir=$work/runs/$name/$format
    rm -rf "$dir"
    mkdir -p "$dir"
    : >"$dir/json.normal"
    : >"$dir/exit"
    local m
    for m in "${media[@]}"; do
        run_fixture "$bin" "$dir" "$format" "$m"
    done
}

# The fixture of output F again on one processor, twice with the old build and once with the
# new: x264 then runs on one thread, and the old build can be deterministic where it was not.
same_on_one_processor() { # FORMAT OUTPUT
    local format=$1 f=$2 m=${2%%/*} name
    for name in old1 old2 new; do
        rm -rf "$work/pinned/$name"
        local bin=$old_bin
        [[ $name == new ]] && bin=$new_bin
        run_fixture "$bin" "$work/pinned/$name" "$format" "$m" 0
    done
    cmp -s "$work/pinned/old1/out/$f" "$work/pinned/old2/out/$f" || return 2
    cmp -s "$work/pinned/old1/out/$f" "$work/pinned/new/out/$f" || return 1
}

frames() { # FILE
    ffmpeg -nostdin -v error -i "$1" -map 0 -f framemd5 - 2>&1
}

total=0 same=0 framesSame=0 pinnedSame=0 differ=0
report=$work/report.txt
: >"$report"
printf '%-12s %-46s %s\n' FORMAT OUTPUT RESULT | tee -a "$report"
for format in "${formats[@]}"; do
    run "$old_bin" old1 "$format"
    run "$old_bin" old2 "$format"
    run "$new_bin" new "$format"
    o1=$work/runs/old1/$format o2=$work/runs/old2/$format n=$work/runs/new/$format
    if ! cmp -s "$o1/exit" "$n/exit"; then
        printf '%-12s %-46s %s\n' "$format" "(exit status)" \
            "DIFFERS" | tee -a "$report"
        diff "$o1/exit" "$n/exit" | head -5 | sed 's/^/    /' | tee -a "$report" || true
        differ=$((differ + 1))
    fi
    if ! cmp -s "$o1/json.normal" "$n/json.normal"; then
        printf '%-12s %-46s %s\n' "$format" "(JSON lines)" "DIFFERS" | tee -a "$report"
        diff "$o1/json.normal" "$n/json.normal" | head -5 | sed 's/^/    /' | tee -a "$report" || true
        differ=$((differ + 1))
    fi
    mapfile -t outputs < <(cd "$o1/out" && find . -type f | sed 's#^\./##' | sort)
    mapfile -t newOutputs < <(cd "$n/out" && find . -type f | sed 's#^\./##' | sort)
    if [[ "${outputs[*]}" != "${newOutputs[*]}" ]]; then
        printf '%-12s %-46s %s\n' "$format" "(output names)" "DIFFER" | tee -a "$report"
        diff <(printf '%s\n' "${outputs[@]}") <(printf '%s\n' "${newOutputs[@]}") | head -5 |
            sed 's/^/    /' | tee -a "$report" || true
        differ=$((differ + 1))
    fi
    for f in "${outputs[@]}"; do
        total=$((total + 1))
        if [[ ! -f $n/out/$f ]]; then
            result="DIFFERS: the new build made no such file"
            differ=$((differ + 1))
        elif cmp -s "$o1/out/$f" "$n/out/$f"; then
            if cmp -s "$o1/out/$f" "$o2/out/$f"; then
                result="same bytes"
            else
                result="same bytes (old build itself not deterministic)"
            fi
            same=$((same + 1))
        elif cmp -s "$o1/out/$f" "$o2/out/$f"; then
            result="DIFFERS (old build deterministic)"
            differ=$((differ + 1))
        elif [[ "$(frames "$o1/out/$f")" == "$(frames "$n/out/$f")" ]]; then
            result="same frames (framemd5; old build not deterministic)"
            framesSame=$((framesSame + 1))
        elif [[ "$(frames "$o1/out/$f")" == "$(frames "$o2/out/$f")" ]]; then
            result="DIFFERS (framemd5; old build gives the same frames twice)"
            differ=$((differ + 1))
        else
            # Not even the old build's frames repeat: compare on one processor instead.
            pinned=0
            same_on_one_processor "$format" "$f" || pinned=$?
            case $pinned in
            0)
                result="same bytes on one processor (old build not deterministic, frames too)"
                pinnedSame=$((pinnedSame + 1))
                ;;
            1)
                result="DIFFERS on one processor (old build not deterministic on many)"
                differ=$((differ + 1))
                ;;
            *)
                result="UNDECIDED: the old build is not deterministic even on one processor"
                differ=$((differ + 1))
                ;;
            esac
        fi
        printf '%-12s %-46s %s\n' "$format" "$f" "$result" | tee -a "$report"
    done
done
echo "outputs: $total; same bytes: $same; same frames only: $framesSame;" \
    "same bytes on one processor only: $pinnedSame; differences: $differ" |
    tee -a "$report"
[[ $differ -eq 0 ]]
