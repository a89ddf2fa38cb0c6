#!/usr/bin/env bash
# Installs the Debian packages a task needs, by set:
#   play     building and playing the demo: the compiler, CMake, SDL2, GL,
#            GLU, stb and what the content tool needs to make the content
#   test     the whole suite (make test): play, the test libraries, a
#            private X server and Wayland compositor, a private sound
#            server, ffmpeg for the video export's test, Firefox and
#            WebKitGTK's driver for the page's tests, and the windows,
#            package and web sets, whose suites it runs
#   windows  the Windows build and its suite under Wine
#   package  the Debian packages and their checks
#   web      the web build (emscripten, without its ports), node to run its
#            tests and Chromium to run its page headless
# Any other word names a package (ffmpeg for the video export). With no
# word: test. A quick no-op when everything is present; otherwise one
# apt-get run.
set -euo pipefail

play=(
  build-essential cmake pkg-config
  libsdl2-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libegl-dev libx11-dev
  libstb-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libsndfile1-dev libpng-dev zlib1g-dev
)
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxrender1 libxfixes3 libxxf86vm1
  fonts-wine                         # what Wine loads for modes, keys and its dialogs' text
)
package=(
  dpkg-dev lintian desktop-file-utils appstream man-db
)
web=(
  emscripten nodejs chromium
  googletest                         # the sources emscripten builds the test library from
)
test=(
  clang libclang-rt-14-dev                              # the fuzz run
  libgtest-dev googletest libbenchmark-dev
  xvfb x11-utils xfonts-base xdotool                    # a private X server for the dialog tests
  weston imagemagick                                    # the Wayland full-screen test
  pulseaudio pulseaudio-utils                           # a private sound server (with-null-sound.sh)
  ffmpeg                                                # the video export's test
  firefox-esr webkit2gtk-driver                         # the page's tests in Firefox and WebKit
)

[[ $# -gt 0 ]] || set -- test
packages=()
for word in "$@"; do
  case "$word" in
    play) packages+=("${play[@]}") ;;
    windows) packages+=("${play[@]}" "${windows[@]}") ;;
    package) packages+=("${play[@]}" "${package[@]}") ;;
    web) packages+=("${play[@]}" "${web[@]}") ;;
    test) packages+=("${play[@]}" "${test[@]}" "${windows[@]}" "${package[@]}" "${web[@]}") ;;
    *) packages+=("$word") ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
