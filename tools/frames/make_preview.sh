#!/bin/sh
# Makes an animated preview of the demo screen's effects: renders every third
# frame of the first six seconds with the frames tool and joins them into a
# half-size looping GIF at 20 pictures per second (ImageMagick's convert).
#
#   tools/frames/make_preview.sh BUILD_DIR OUT.gif [SECONDS]
set -eu
build=${1:?build folder, e.g. build/native}
out=${2:?output GIF path}
seconds=${3:-6}
frames_tool="$build/bin/frames"
[ -x "$frames_tool" ] || { echo "make_preview: $frames_tool not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$frames_tool" --frames "1-$((seconds * 60))/3" --out "$work" --no-sheet >/dev/null
convert -delay 5 -loop 0 "$work"/frame_*.png -resize 50% -layers Optimize "$out"
echo "make_preview: $out"
