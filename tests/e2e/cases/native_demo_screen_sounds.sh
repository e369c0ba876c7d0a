#!/usr/bin/env bash
# The demo_screen_sounds case, with the native program (SDL2) in place of the win64 one.
E2E_NATIVE=1 E2E_NAME_PREFIX=native_ exec bash "$(dirname "$0")/demo_screen_sounds.sh"
