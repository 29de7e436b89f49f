#!/bin/sh
# How loud the game plays: replays a recording at normal speed into SDL's disk audio driver,
# then measures the whole take with an EBU R128 meter (integrated loudness, loudness range,
# true peak) and counts the samples that reached full scale (clipped).
#
#   bench/loudness.sh [BUILD_DIR] [RECORDING] [SECONDS]
#
# BUILD_DIR defaults to build, RECORDING to the trainee regression demo (about 3 minutes);
# SECONDS, when given, measures only the first SECONDS of the take (quicker checks).
# Needs xvfb-run, ffmpeg (its ebur128 filter) and od.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
demo=${2:-$here/tests/demos/trainee.zdemo}
seconds=${3:-}
rate=44100 # the rate the game asks for; the disk driver gives what is asked

raw=$(mktemp /tmp/zorblets-loudness.XXXXXX)
# A settings folder of its own: the default volume, whatever the player chose.
settings=$(mktemp -d /tmp/zorblets-settings.XXXXXX)
trap 'rm -rf "$raw" "$settings"' EXIT

echo "replaying $demo at normal speed..." >&2
# The game shows itself on a display (a virtual one, out of sight) while the sound is taken.
XDG_DATA_HOME="$settings" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/zorblets" --playdemo "$demo" >/dev/null

if [ -n "$seconds" ]; then
    head -c $((seconds * rate * 4)) "$raw" >"$raw.cut" && mv "$raw.cut" "$raw"
fi

frames=$(($(stat -c %s "$raw") / 4))
clipped=$(od -An -v -td2 -w2 "$raw" | awk '$1 >= 32767 || $1 <= -32768 { n++ } END { print n + 0 }')

ffmpeg -nostats -hide_banner -f s16le -ar $rate -ac 2 -i "$raw" -af ebur128=peak=true -f null - 2>&1 |
    awk -v frames="$frames" -v rate="$rate" -v clipped="$clipped" '
        /Summary:/ { summary = 1 }
        summary && /I:/ { integrated = $2 }
        summary && /LRA:/ { range = $2 }
        summary && /Peak:/ { peak = $2 }
        END {
            printf "seconds %.1f  clipped samples %d  integrated %s LUFS  range %s LU  true peak %s dBFS\n",
                frames / rate, clipped, integrated, range, peak
        }'
