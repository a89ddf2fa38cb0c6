#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# A quick no-op when everything is present; otherwise one apt-get run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libegl-dev libx11-dev
  libgtest-dev googletest libbenchmark-dev
  libfreetype-dev fonts-dejavu-core libsndfile1-dev libstb-dev
  libpng-dev zlib1g-dev
  fonts-dejavu-extra
  xvfb x11-utils xfonts-base xdotool                    # a private X server for the dialog tests
  pulseaudio pulseaudio-utils                           # a private sound server (with-null-sound.sh)
  dpkg-dev lintian desktop-file-utils appstream man-db   # the packages and their checks
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libstb-dev wine wine64                                  # the Windows build and its suite
  libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxrender1 libxfixes3 libxxf86vm1
  fonts-wine                         # what Wine loads for modes, keys and its dialogs' text
)
packages+=("$@")   # callers may ask for more (ffmpeg for the video export)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
