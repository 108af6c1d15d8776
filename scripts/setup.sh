#!/usr/bin/env bash
# Installs every Debian package Marvane needs to build, test and run. Safe to run again: it only
# calls apt when something is missing, and says nothing when all is there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
    libmediainfo-dev libyuv-dev
    ffmpeg mediainfo libimage-exiftool-perl parallel
    fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei fontconfig
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    clang libclang-rt-14-dev llvm
    xvfb xauth locales python3 file
    hunspell hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
