#!/usr/bin/env bash
# A batch cut into pieces gives what one run gives: four DV tapes split by one `marvane split`, and
# again as two halves through GNU parallel (local jobs, one file per task), give the same files,
# the same bytes and the same JSON lines. Then one tape given to two tasks at once over one folder:
# each part is there twice, once under its name and once numbered, and no part is written over.
#
#   split_parallel_test.sh BUILD_DIR
set -uo pipefail
build=$1
marvane=$build/marvane
work=$(mktemp -d "${TMPDIR:-/tmp}/marvane-parallel.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! command -v parallel >/dev/null; then
    echo "FAIL: GNU parallel is not installed (Debian package parallel)" >&2
    exit 1
fi
export TZ=UTC MARVANE_DATA_DIR=$work/data
"$build/make_media_fixtures" "$work/src" dv_three dv dv_scenes >/dev/null || {
    echo "FAIL: make_media_fixtures" >&2
    exit 1
}
settings=$work/configx.ini
: >"$settings"
files=("$work/src/three.avi" "$work/src/three.dv" "$work/src/tape.avi" "$work/src/scenes.avi")

# The lines with the run's own output folder taken out, in a stable order.
lines()
{
    sed "s#$1/#OUT/#g" | sort
}

"$marvane" split --settings "$settings" --output "$work/one" "${files[@]}" >"$work/one.jsonl" \
    || fail "one run exited $?"
for half in "${files[*]:0:2}" "${files[*]:2:2}"; do
    # shellcheck disable=SC2086 # the half is two paths without spaces
    parallel --jobs 2 --keep-order "$marvane" split --settings "$settings" --output "$work/two" \
        ::: $half >>"$work/two.jsonl" || fail "a half through parallel exited $?"
done

[[ $(wc -l <"$work/one.jsonl") -eq 10 ]] \
    || fail "one run printed $(wc -l <"$work/one.jsonl") lines, not 10"
diff <(lines "$work/one" <"$work/one.jsonl") <(lines "$work/two" <"$work/two.jsonl") >&2 \
    || fail "the JSON lines differ"
diff <(cd "$work/one" && ls -A) <(cd "$work/two" && ls -A) >&2 || fail "the file names differ"
for f in "$work/one"/*; do
    cmp -s "$f" "$work/two/${f##*/}" || fail "${f##*/} differs between the runs"
done

# Two tasks claim the same names at once.
parallel --jobs 2 "$marvane" split --settings "$settings" --output "$work/race" ::: \
    "$work/src/three.dv" "$work/src/three.dv" >"$work/race.jsonl" || fail "the race exited $?"
[[ $(find "$work/race" -type f | wc -l) -eq 6 ]] \
    || fail "the race left $(find "$work/race" -type f | wc -l) files, not 6"
for f in "$work/one"/*.dv; do
    name=${f##*/}
    numbered=${name%.dv}"(1).dv"
    cmp -s "$f" "$work/race/$name" || fail "$name was not written whole in the race"
    cmp -s "$f" "$work/race/$numbered" || fail "$numbered was not written whole in the race"
done

if ((failures == 0)); then
    echo "split: one run and two halves through parallel agree; a race over one folder keeps both"
fi
((failures == 0))
