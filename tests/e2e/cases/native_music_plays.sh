#!/usr/bin/env bash
# The music_plays case, with the native program (SDL2) in place of the win64 one.
E2E_NATIVE=1 E2E_NAME_PREFIX=native_ exec bash "$(dirname "$0")/music_plays.sh"
