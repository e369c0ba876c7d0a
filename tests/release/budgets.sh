#!/usr/bin/env bash
# The release's size budgets: the packed programs that go into the zip, the replay
# DLL they carry (as linked and packed) and the browser build's three files, gzipped.
# Prints each size against its budget; exits 77 (skipped) when none of the builds is
# there to measure.
set -u
root=${1:?usage: budgets.sh BUILD_ROOT}
failed=0
measured=0

# check NAME SIZE BUDGET
check() {
  local verdict=ok
  if [ "$2" -gt "$3" ]; then verdict=OVER; failed=1; fi
  printf '%-34s %9d bytes, budget %9d: %s\n' "$1" "$2" "$3" "$verdict"
  measured=1
}

# measure LABEL FILE BUDGET: checks FILE's size when the build made it
measure() {
  if [ -f "$2" ]; then
    check "$1" "$(stat -c %s "$2")" "$3"
  else
    echo "$1: no $2 (build its preset); not measured"
  fi
}

for build in win32:1000000 win64:1100000; do
  preset=${build%%:*}
  measure "$preset DiskIntro.exe (packed)" "$root/$preset/bin/DiskIntro-packed.exe" "${build#*:}"
  measure "$preset vrel_replay.dll" "$root/$preset/bin/vrel_replay.dll" 307200
  measure "$preset vrel_replay.dll (packed)" "$root/$preset/bin/packed/vrel_replay.dll" 131072
done

web="$root/web"
if [ -f "$web/index.html" ] && [ -f "$web/diskintro.js" ] && [ -f "$web/diskintro.wasm" ]; then
  # Every page, script and module the site serves: the intro's and the player's.
  check "web build, gzipped" \
    "$(cat "$web"/*.html "$web"/*.js "$web"/*.wasm | gzip -9 | wc -c)" 300000
else
  echo "web: no build in $web (make web); not measured"
fi

if [ "$measured" = 0 ]; then
  echo "no release build to measure"
  exit 77
fi
exit "$failed"
