#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, benchmark and fuzz.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fonts-arphic-uming fonts-wqy-zenhei fonts-dejavu-core
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev
  libmad0-dev libogg-dev libvorbis-dev libmp3lame-dev
  libfluidsynth-dev timgm6mb-soundfont
  libpixman-1-dev
  libcairo2-dev libpango1.0-dev
  libasio-dev
  redis-server libhiredis-dev chromium
  xvfb x11-utils xfonts-base libx11-dev
)

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
