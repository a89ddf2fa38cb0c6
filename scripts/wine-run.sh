#!/bin/sh
# wine-run.sh PROGRAM.exe [ARGUMENTS...] - runs a program of the Windows build
# under Wine: ctest's emulator for the Windows suite, and a way to start the
# Windows programs by hand.
#
# The Wine prefix is the build's own, <build>/wine-prefix beside the
# program's bin/ folder (or WINEPREFIX when set), made on first use under a
# lock, so that tests started together make it once. It gets a virtual
# desktop of 1024 x 768 (TALV_WINE_DESKTOP): without a window manager Wine
# stalls two seconds on every window it destroys, and inside the desktop
# ChangeDisplaySettings switches modes for real. With TALV_WINE_AUDIO=none
# the prefix is another one (wine-prefix-audio-none unless WINEPREFIX is
# set), with no audio driver: a machine without a sound device. Wine's own logs are quiet unless WINEDEBUG
# says otherwise. The X server is the caller's (DISPLAY). Under a locale
# whose characters are not UTF-8 (LANG=C, or none set) Wine cannot say a
# file name outside ASCII on Linux at all, so the programs run under C.UTF-8
# then; Windows' ANSI code page stays 1252 either way.
set -eu

program=$1
shift
bin=$(cd "$(dirname "$program")" && pwd)
: "${WINEPREFIX:=$(dirname "$bin")/wine-prefix${TALV_WINE_AUDIO:+-audio-$TALV_WINE_AUDIO}}"
: "${WINEDEBUG:=-all}"
: "${TALV_WINE_DESKTOP:=1024x768}"
export WINEPREFIX WINEDEBUG
# No Mono or Gecko prompts: the programs need neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ ! -f "$WINEPREFIX/.talvenhold-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.talvenhold-ready" ]; then
      wineboot --init >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$TALV_WINE_DESKTOP" /f \
        >/dev/null 2>&1
      if [ "${TALV_WINE_AUDIO:-}" = none ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "" /f >/dev/null 2>&1
      fi
      wineserver --wait
      touch "$WINEPREFIX/.talvenhold-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  LC_ALL=C.UTF-8
  export LC_ALL
fi

exec wine "$program" "$@"
