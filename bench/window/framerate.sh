#!/bin/sh
# Frames per second of a windowed run under Xvfb (where the driver offers no vsync, so the frame
# pacer keeps to the display's refresh, 60 Hz when it does not say), counted by swap_counter.so.
# usage: bench/window/framerate.sh BUILD_DIR SCENE WxH [SECONDS]
set -eu
build=${1:?usage: framerate.sh BUILD_DIR SCENE WxH [SECONDS]}
scene=${2:?scene}
size=${3:?size}
seconds=${4:-10}
. "$(dirname "$0")/common.sh"
shim swap_counter
: >"$work/frames"
xvfb-run -a -s "-screen 0 1280x960x24" /usr/bin/time -f "%e %U %S" -o "$work/time" timeout -s INT "$seconds" \
    env LD_PRELOAD="$work/swap_counter.so" SWAP_COUNTER_OUT="$work/frames" \
    "$build/prospector" --data "$here/../.." --scene "$scene" --autopilot --screen "$size" --mute \
    --prefs "$work/prefs.json" >/dev/null 2>&1 || true
frames=$(awk '{ n += $2 } END { print n + 0 }' "$work/frames")
awk -v f="$frames" -v s="$scene" -v z="$size" 'END { printf "%s %s: %d frames in %.1f s wall, %.1f fps, %.2f cores busy\n", s, z, f, $1, f / $1, ($2 + $3) / $1 }' "$work/time"
