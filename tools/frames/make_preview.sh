#!/bin/sh
# Makes an animated preview of the demo screen's effects: renders every third
# frame of a stretch of the frame loop with the frames tool and joins them into
# a half-size looping GIF at 20 pictures per second (ImageMagick's convert).
# The default stretch, frames 601 to 870, is four and a half seconds with every
# effect on screen (the texts begin with blanks, so the first seconds are nearly
# empty), and keeps the GIF under 3 MB for the README.
#
#   tools/frames/make_preview.sh BUILD_DIR OUT.gif [FIRST_FRAME] [FRAME_COUNT]
set -eu
build=${1:?build folder, e.g. build/native}
out=${2:?output GIF path}
first=${3:-601}
count=${4:-270}
frames_tool="$build/bin/frames"
[ -x "$frames_tool" ] || { echo "make_preview: $frames_tool not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$frames_tool" --frames "$first-$((first + count - 1))/3" --out "$work" --no-sheet >/dev/null
convert -delay 5 -loop 0 "$work"/frame_*.png -resize 50% -layers Optimize "$out"
echo "make_preview: $out"
