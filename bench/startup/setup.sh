# Sourced by the start-up scripts with $here set to their folder: a scratch folder $work (removed on
# exit) holding first_frame.so, the returning player's prefs.json and launch.sh, which runs a program
# with the clock taken just before it starts: launch.sh OUT COMMAND... (first_frame.so appends to OUT
# and ends the program at its first presented frame; with STEPS_SO set, that shim is loaded too).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 -shared -fPIC -o "$work/first_frame.so" "$here/first_frame.c" -ldl
printf '{ "XorY": 1, "levelNumber": 1, "selectedShip": 1, "shipNumber": 1, "totalGolds": 0 }\n' >"$work/prefs.json"
cat >"$work/launch.sh" <<'LAUNCH'
#!/bin/sh
out=$1
shift
FIRST_FRAME_T0_NS=$(date +%s%N) exec env LD_PRELOAD="${STEPS_SO:-} $FIRST_FRAME_SO" FIRST_FRAME_EXIT=1 \
    FIRST_FRAME_OUT="$out" STEPS_OUT="$out" "$@"
LAUNCH
chmod +x "$work/launch.sh"
