# Sourced by the scripts beside it: `here` (this folder), a work folder `work` removed at exit, and
# `shim NAME`, which builds NAME.c here into $work/NAME.so for LD_PRELOAD.
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shim() { gcc -O2 -shared -fPIC -o "$work/$1.so" "$here/$1.c" -ldl; }
