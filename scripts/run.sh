#!/usr/bin/env bash
# Installs what is missing, builds, and opens the main window with a freshly made sample clip in
# its list, so the stamped preview shows at once. Without a display the window runs on a virtual
# screen for a short while instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build/marvane --version

sample_dir=$(mktemp -d "${TMPDIR:-/tmp}/marvane-sample.XXXXXX")
trap 'rm -rf "$sample_dir"' EXIT
sample="$sample_dir/holiday.mp4"
# Twelve seconds of a test picture with a tone, "recorded" now: the stamp shows today's date.
ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i testsrc2=size=1280x720:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t 12 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
    -metadata creation_time="$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$sample"
echo "Sample clip: $sample"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    build/marvane "$sample"
else
    echo "No display: the window opens on a virtual screen for 20 seconds (set DISPLAY to see it)."
    build/marvane probe "$sample"
    timeout 20 xvfb-run -a -s '-screen 0 1280x800x24' build/marvane "$sample" || true
fi
