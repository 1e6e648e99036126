#!/bin/sh
# When the menu music is first heard, as a returning player launches the game with a sound device: the
# milliseconds from the device's start to the first sample that is not silent. SDL's disk driver stands
# in for the device (it writes its 44.1 kHz 16-bit stereo stream to a file at the pace of playing, so a
# sample's place in the file is its time, to a buffer of 23 ms); a window manager gives the window the
# focus, without which the game holds its sound. Each run lasts 3 s, with the shader cache warm and empty.
# usage: bench/startup/music_start.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: music_start.sh BUILD_DIR [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/setup.sh"

# heard: prints the ms to the first sample that is not silent in $work/sound.raw, or "none"
heard() {
    python3 - "$work/sound.raw" <<'PY'
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    data = f.read()
samples.frombytes(data[: len(data) // 2 * 2])
first = next((i for i, s in enumerate(samples) if s != 0), None)
print("none" if first is None else round(first / 2 / 44100 * 1000, 1))
PY
}

# play: one 3 s launch, its stream in $work/sound.raw
play() {
    rm -f "$work/sound.raw"
    xvfb-run -a -s "-screen 0 1280x960x24" sh -c "openbox >/dev/null 2>&1 & sleep 0.5
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='$work/sound.raw' timeout 3 '$build/prospector' \
            --data '$here/../..' --screen 1280x960 --prefs '$work/prefs.json'" >/dev/null 2>&1 || true
}

for cache in warm empty; do
    if [ "$cache" = warm ]; then play; else export MESA_SHADER_CACHE_DISABLE=true; fi
    all=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        play
        all="$all $(heard)"
        i=$((i + 1))
    done
    echo "music heard, ${cache} cache, ms after the sound device started:$all"
done
