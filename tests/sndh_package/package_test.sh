#!/usr/bin/env bash
# The replay library as an integrator gets it: cmake --install into a fresh prefix,
# then the example program configured on its own with find_package(Sndh) and built
# against the installed files only, and built again with pkg-config's flags; it plays
# the demo tune into a WAV file. A C99
# program and a C++20 program (consumer/) build the same way, strictly, and run their
# checks over our test tunes.
# Usage: package_test.sh BUILD_DIR EXAMPLE_DIR TUNE TUNE_DIR [FLAGS]
# FLAGS go to the example's compiler and linker (the sanitizers, when the library has them).
set -u
build=$(realpath "$1") example=$(realpath "$2") tune=$(realpath "$3") tunes=$(realpath "$4")
flags=${5:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
prefix=$work/prefix
check "cmake --install puts the library in the prefix" \
  cmake --install "$build" --prefix "$prefix" --component Unspecified
check "the header is installed under include/sndh" test -f "$prefix/include/sndh/sndh.h"
check "the shared library is installed" test -f "$prefix/lib/libsndh.so"
check "its SONAME is libsndh.so.1" \
  bash -c "objdump -p '$prefix/lib/libsndh.so' | grep -q 'SONAME *libsndh.so.1\$'"
# The version the installed header publishes, as MAJOR.MINOR.PATCH.
version=$(sed -n 's/^#define SNDH_VERSION_[A-Z]* \([0-9]*\)$/\1/p' "$prefix/include/sndh/sndh.h" | paste -sd.)
check "the versioned file is libsndh.so.$version" test -f "$prefix/lib/libsndh.so.$version"
check "the package files are installed" test -f "$prefix/lib/cmake/Sndh/SndhConfig.cmake"
check "the example configures with find_package(Sndh)" \
  cmake -S "$example" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
check "the example builds against the installed package" cmake --build "$work/example"
check "the example does not reach into the source tree" \
  bash -c "! grep -q '$(dirname "$build")/replay' '$work/example/CMakeFiles/sndh_to_wav.dir/flags.make'"
check "the example plays the demo tune to a WAV file" \
  "$work/example/sndh_to_wav" "$tune" 7 3 "$work/demo.wav"
if command -v soxi >/dev/null; then
  check "the WAV lasts 3 s, stereo at 44100 Hz" \
    test "$(soxi -D "$work/demo.wav"):$(soxi -c "$work/demo.wav"):$(soxi -r "$work/demo.wav")" = \
    "3.000000:2:44100"
  peak=$(sox "$work/demo.wav" -n stat 2>&1 | awk '/Maximum amplitude/{print $3}')
  check "the WAV holds the music (peak $peak)" awk -v p="${peak:-0}" 'BEGIN{exit !(p > 0.1)}'
fi
check "a file that is not a tune is refused with the reason" \
  bash -c "'$work/example/sndh_to_wav' '$example/CMakeLists.txt' 1 1 '$work/x.wav' 2>&1 |
    grep -q 'not an SNDH file'"
# pkg-config: the same example built by hand from what sndh.pc says.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
check "pkg-config --modversion sndh prints $version" \
  test "$(pkg-config --modversion sndh)" = "$version"
check "the example builds with pkg-config --cflags --libs sndh" \
  bash -c "cc -std=c99 -Wall -Werror $flags '$example/sndh_to_wav.c' -o '$work/by_pc' \
    \$(pkg-config --cflags --libs sndh) -Wl,-rpath,\$(pkg-config --variable=libdir sndh)"
check "the pkg-config build plays the demo tune like the CMake one" \
  bash -c "'$work/by_pc' '$tune' 7 3 '$work/demo_pc.wav' && cmp -s '$work/demo.wav' '$work/demo_pc.wav'"
check "the C99 and C++ programs configure against the package" \
  cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
check "they build with -Wall -Wextra -Wpedantic -Werror" cmake --build "$work/consumer"
check "the C99 program's checks pass" "$work/consumer/consumer_c99" "$tunes/tone.sndh"
check "the C++ program's checks pass" "$work/consumer/consumer_cxx" "$tunes/faults.sndh"
echo "$failures failed"
exit "$failures"
