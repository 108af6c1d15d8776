#!/usr/bin/env bash
# The program as a user gets it from "cmake --install" (prefix /usr, into a staging folder): every
# file in its place, and the installed binary finds its language packs and manual under
# share/marvane, answers --version and probe, embeds, opens the window, and keeps its settings in
# the user's XDG folder, never beside itself (it runs as root here, so its own folder is writable).
#
#   installed_program_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/marvane-installed.XXXXXX")
window=
cleanup()
{
    [[ -n $window ]] && kill "$window" 2>/dev/null && wait "$window" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
usr=$stage/usr

# The installed layout.
for f in bin/marvane \
    share/marvane/Languages/English.ini \
    share/marvane/help/index.html share/marvane/help/manual.css \
    share/marvane/help/en/index.html share/marvane/help/zh_CN/moi.html \
    share/marvane/help/zh_TW/troubleshooting.html \
    share/applications/org.marvane.Marvane.desktop \
    share/icons/hicolor/scalable/apps/org.marvane.Marvane.svg \
    share/icons/hicolor/256x256/apps/org.marvane.Marvane.png \
    share/metainfo/org.marvane.Marvane.metainfo.xml \
    share/man/man1/marvane.1.gz \
    share/bash-completion/completions/marvane \
    share/doc/marvane/copyright share/doc/marvane/changelog.gz \
    share/doc/marvane/manual/en/index.html; do
    [[ -f $usr/$f ]] || fail "not installed: $f"
done
# One executable: nothing of ours under lib.
ours=$(cd "$usr" && find lib* -path '*marvane*' 2>/dev/null)
[[ -z $ours ]] || fail "installed beside the program's libraries: $ours"
extra=$(ls -A "$usr/bin")
[[ $extra == marvane ]] || fail "bin holds more than the program: $extra"
gzip -t "$usr/share/man/man1/marvane.1.gz" 2>/dev/null || fail "the manual page is not gzip"

# A user of the installed program: own home and configuration folder, no data folder named.
home=$work/home
mkdir -p "$home"
as_user=(env -u MARVANE_DATA_DIR HOME="$home" XDG_CONFIG_HOME="$home/config" LANG=C.UTF-8
    QT_QPA_PLATFORM=offscreen "$usr/bin/marvane")
run()
{
    "${as_user[@]}" "$@"
}

version=$(run --version 2>&1)
[[ $version == "Marvane 12.80" ]] || fail "--version printed: $version"

help=$(run --help 2>&1)
grep -qF "$usr/share/marvane/Languages" <<<"$help" \
    || fail "--help does not name the installed language packs: $help"
grep -qF "$usr/share/marvane/help/" <<<"$help" \
    || fail "--help does not name the installed manual: $help"
grep -qF "$home/config/supermarvane3/configx.ini" <<<"$help" \
    || fail "--help does not name the settings in the XDG folder: $help"

clip=$("$build/make_media_fixtures" "$work/media" mp4 | head -n 1)
probe=$(run probe "$clip" 2>"$work/probe.err")
[[ $probe == *'"file": "'"$clip"'"'*'"time_source": "content"'* ]] \
    || fail "probe of $clip printed: $probe $(cat "$work/probe.err")"

embedded=$(run embed --format 'MP4(MPEG4)' --output "$work/out" "$clip" 2>"$work/embed.err")
[[ $embedded == *'"state":"finished"'* && -n $(ls -A "$work/out" 2>/dev/null) ]] \
    || fail "embed of $clip printed: $embedded $(cat "$work/embed.err")"

# The window writes its settings at start; they must land in the XDG folder.
settings=$home/config/supermarvane3/configx.ini
# Started without the shell function, so that $! is the program itself (env execs it) and the
# kill below reaches the window rather than a subshell that would leave it running.
"${as_user[@]}" >"$work/window.log" 2>&1 &
window=$!
for _ in $(seq 600); do
    [[ -s $settings ]] && break
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
done
[[ -s $settings ]] || fail "the window wrote no settings to $settings: $(cat "$work/window.log")"
kill "$window" 2>/dev/null
wait "$window" 2>/dev/null
window=
beside=$(find "$usr" -name 'configx.ini' -o -name 'write_access_test.txt' -o -name '*.log' \
    -o -name 'marvanelog.txt')
[[ -z $beside ]] || fail "the installed program wrote beside itself: $beside"

((failures == 0)) && echo "installed program: layout, packs, manual, probe and settings as expected"
exit $((failures > 0))
