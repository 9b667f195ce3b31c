#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need; quick when all are there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang clang-format lld libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libdeflate-dev libspng-dev
  ffmpeg libavcodec-dev libavutil-dev libavformat-dev libswscale-dev
  xvfb xauth imagemagick xdotool strace
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
