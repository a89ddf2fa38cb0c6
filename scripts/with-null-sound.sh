#!/bin/sh
# with-null-sound.sh COMMAND [ARGUMENTS...] - runs a command with a sound
# server of its own: a private PulseAudio whose only output is a null sink
# ("talvenhold"), so that programs (Wine's included) find an audio device on
# a machine that has none, and what they play can be recorded
# (parecord -d talvenhold.monitor). The server lives in a fresh
# XDG_RUNTIME_DIR and ends with the command; HOME is left as it is (Wine
# reaches PulseAudio only with the same XDG_RUNTIME_DIR and HOME as the
# server). The command's exit code is this script's.
# Depends on pulseaudio and pulseaudio-utils (pactl).
set -eu

runtime=$(mktemp -d "${TMPDIR:-/tmp}/talv-sound.XXXXXX")
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime
export XDG_RUNTIME_DIR

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  -L module-native-protocol-unix \
  -L "module-null-sink sink_name=talvenhold rate=44100 channels=2" \
  >"$runtime/server.log" 2>&1 &
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$runtime"
}
trap stop EXIT INT TERM

# Ready when it answers (a few tenths of a second; 5 s at most).
tries=0
until pactl info >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 50 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "with-null-sound: the sound server did not start:" >&2
    cat "$runtime/server.log" >&2
    exit 1
  fi
  sleep 0.1
done

status=0
"$@" || status=$?
exit "$status"
