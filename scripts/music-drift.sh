#!/bin/sh
# music-drift.sh [BUSY_LOOPS] - plays the whole show on a private sound
# server (with-null-sound.sh: PulseAudio, a null sink), records what the
# sink plays with parecord, and says where the music is in the recording at
# 40 points and how far that place moved over the run (talv_music_place).
# BUSY_LOOPS shell loops (default 0) keep cores busy beside the program, as
# a loaded machine would. The program runs headless (SDL's offscreen video
# driver, windowed); the recording and the figures are left in
# build/music-drift/. Run from the project root after building
# talvenhold, its content and talv_music_place.
# Depends on pulseaudio and pulseaudio-utils (pactl, parecord).
set -eu

busy=${1:-0}
root=$(pwd)
out=$root/build/music-drift
mkdir -p "$out"

if [ -z "${XDG_RUNTIME_DIR_SOUND_READY:-}" ]; then
  XDG_RUNTIME_DIR_SOUND_READY=1 exec "$root/scripts/with-null-sound.sh" "$0" "$@"
fi

loops=""
i=0
while [ "$i" -lt "$busy" ]; do
  sh -c 'while :; do :; done' &
  loops="$loops $!"
  i=$((i + 1))
done
parecord -d talvenhold.monitor --file-format=wav --rate=44100 --channels=2 --format=s16le \
  "$out/recording.wav" &
recorder=$!
stop() {
  # parecord finishes its file on an interrupt; the loops ignore one.
  for pid in $loops; do kill "$pid" 2>/dev/null || true; done
  kill -INT "$recorder" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT INT TERM

echo "music-drift: load $(cut -d' ' -f1-3 /proc/loadavg) before the run, $busy busy loops"
(cd build/bin && SDL_AUDIODRIVER=pulseaudio SDL_VIDEODRIVER=offscreen ./talvenhold) 2>"$out/program.err"
sleep 1
echo "music-drift: load $(cut -d' ' -f1-3 /proc/loadavg) after the run"
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true
build/bin/talv_music_place "$out/recording.wav" build/bin/data/matrix2.voc | tee "$out/places.txt"
