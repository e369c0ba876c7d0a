# Helpers for the end-to-end cases: the win64 program under wine64 in a private
# Xvfb display, Wine's sound captured to a WAV file, keys and mouse through
# xdotool, screenshots through ImageMagick. Every process started here is ended
# by its own id when the case ends, pass or fail.
#
# With E2E_NATIVE=1 the program is the native one (build/native/bin/diskintro,
# or E2E_NATIVE_EXE) with E2E_ARGS, its sound going through ALSA into the same
# recorder; no Wine prefix is needed.
#
# A case script sources this file, calls e2e_init, and ends with e2e_finish.

E2E_REPO=${E2E_REPO:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
E2E_BUILD=${E2E_BUILD:-$E2E_REPO/build}
E2E_EXE=${E2E_EXE:-$E2E_BUILD/win64/bin/DiskIntro.exe}
E2E_PREFIX=${E2E_PREFIX:-$E2E_BUILD/e2e/prefix}
E2E_SCREEN=${E2E_SCREEN:-1280x1024x24}
E2E_NATIVE=${E2E_NATIVE:-0}
E2E_NATIVE_EXE=${E2E_NATIVE_EXE:-$E2E_BUILD/native/bin/diskintro}
E2E_ARGS=${E2E_ARGS:-}
export PATH="/usr/lib/wine:$PATH"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

E2E_PIDS=()
E2E_FAILURES=0
E2E_PROGRAM_PID=""
E2E_XVFB_PID=""

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

# Prints a display number that no X server holds.
e2e_free_display() {
  local n
  for n in $(seq 90 199); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

# Starts a private Xvfb and exports DISPLAY. The display counts as ready only when
# our own server answers on it: the lock file names its process. A number whose
# socket another server still holds (an abstract socket leaves no file behind)
# makes our server give up, and a client would reach the other one, so another
# number is tried then.
e2e_start_display() {
  local n i try
  for try in 1 2 3; do
    n=$(e2e_free_display) || { e2e_log "no free display"; return 1; }
    Xvfb ":$n" -screen 0 "$E2E_SCREEN" -nolisten tcp >"$E2E_OUT/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 1 100); do
      kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
      if [ "$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$E2E_XVFB_PID" ] &&
        xdpyinfo >/dev/null 2>&1; then
        return 0
      fi
      sleep 0.1
    done
    e2e_log "Xvfb did not start on :$n (try $try); its log:"
    sed 's/^/    /' "$E2E_OUT/xvfb.log" >&2
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
  done
  return 1
}

# A private HOME whose ALSA default device records everything played. With the
# native tool sound-pacer built, each sound stream is recorded at its own rate
# into $E2E_OUT/sound/ (Wine is then held to real time, so the recording's
# timing is the wall clock's); without it, into $E2E_OUT/capture.wav as fast as
# Wine mixes.
E2E_TOOLS=${E2E_TOOLS:-$E2E_BUILD/native/bin}
e2e_capture_sound() {
  export HOME="$E2E_OUT/home"
  mkdir -p "$HOME" "$E2E_OUT/sound"
  if [ -x "$E2E_TOOLS/sound-pacer" ]; then
    e2e_record_sound_to "|$E2E_TOOLS/sound-pacer $E2E_OUT/sound"
  else
    e2e_record_sound_to "$E2E_OUT/capture.wav"
  fi
}

# Points ALSA's default device at a file or a "|command". Wine plays 32-bit
# float, and ALSA's file plugin labels every format as integer PCM, so a plug
# converts to 16-bit PCM first: then the recording's header tells the truth.
e2e_record_sound_to() {
  cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default {
  type plug
  slave { pcm "recorder" format S16_LE }
}
pcm.recorder {
  type file
  slave.pcm "null"
  file "$1"
  format "wav"
}
ASOUND
}

# Waits up to 5 s for the recorders of this case to finish their files.
e2e_wait_recorders() {
  local i
  for i in $(seq 1 50); do
    pgrep -f "sound-pacer $E2E_OUT/" >/dev/null || return 0
    sleep 0.1
  done
}

# Names the recordings of streams that start from now on (launcher, demo).
e2e_sound_phase() { echo "$1" >"$E2E_OUT/sound/phase"; }

# The recordings of this case, one file a line.
e2e_recordings() { ls "$E2E_OUT"/sound/*.wav "$E2E_OUT"/capture.wav 2>/dev/null; }

# The shared Wine prefix counts as ready only when it has its system DLLs and a
# trivial program of ours runs in it: a failed wineboot can leave system.reg
# behind over an empty system32, and every program would then die at start.
E2E_PREFIX_CHECK=${E2E_PREFIX_CHECK:-$E2E_BUILD/win64/bin/prefix_check.exe}
E2E_WINEBOOT_LOG=${E2E_WINEBOOT_LOG:-$E2E_BUILD/e2e/wineboot.log}
e2e_prefix_ready() {
  [ -f "$E2E_PREFIX/drive_c/windows/system32/kernel32.dll" ] || return 1
  local answer
  answer=$(WINEPREFIX="$E2E_PREFIX" timeout 60 wine64 "$E2E_PREFIX_CHECK" 2>/dev/null | tr -d '\r')
  # The check's wineserver (and the desktop process it started without our display)
  # must be gone before a case starts, or the case's program joins them and its
  # windows never reach the case's display.
  WINEPREFIX="$E2E_PREFIX" timeout 60 wineserver -w >/dev/null 2>&1
  [ "$answer" = "prefix ready" ]
}

# Makes the shared prefix ready: a prefix that is not is removed and made again,
# up to three times. On failure, one message naming the wineboot log.
e2e_prepare_prefix() {
  if [ ! -f "$E2E_PREFIX_CHECK" ]; then
    echo "e2e: missing $E2E_PREFIX_CHECK (cmake --build build/win64 --target prefix_check)" >&2
    return 1
  fi
  if e2e_prefix_ready; then return 0; fi
  local try
  mkdir -p "$(dirname "$E2E_WINEBOOT_LOG")"
  : >"$E2E_WINEBOOT_LOG"
  for try in 1 2 3; do
    WINEPREFIX="$E2E_PREFIX" timeout 20 wineserver -k >/dev/null 2>&1
    rm -rf "$E2E_PREFIX"
    mkdir -p "$E2E_PREFIX"
    echo "== wineboot, try $try" >>"$E2E_WINEBOOT_LOG"
    WINEPREFIX="$E2E_PREFIX" timeout 180 wine64 wineboot -i >>"$E2E_WINEBOOT_LOG" 2>&1
    WINEPREFIX="$E2E_PREFIX" timeout 60 wineserver -w >>"$E2E_WINEBOOT_LOG" 2>&1
    if e2e_prefix_ready; then return 0; fi
  done
  echo "e2e: could not make a working Wine prefix in $E2E_PREFIX after 3 tries; see $E2E_WINEBOOT_LOG" >&2
  return 1
}

e2e_init() {
  E2E_NAME=${E2E_NAME_PREFIX:-}$1
  E2E_OUT=${E2E_OUT_ROOT:-$E2E_BUILD/e2e/out}/$E2E_NAME
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  export WINEPREFIX=$E2E_PREFIX
  trap e2e_cleanup EXIT
  e2e_capture_sound
  e2e_start_display || exit 1
  if [ "$E2E_NATIVE" = 1 ]; then
    if [ ! -x "$E2E_NATIVE_EXE" ]; then
      e2e_log "missing $E2E_NATIVE_EXE (cmake --build build/native --target diskintro)"
      exit 1
    fi
    return 0
  fi
  # tests/e2e/run checks the prefix once for all cases; a case run alone checks it here.
  if [ -z "${E2E_PREFIX_CHECKED:-}" ]; then e2e_prepare_prefix || exit 1; fi
  if [ ! -f "$E2E_EXE" ]; then
    e2e_log "missing $E2E_EXE"
    exit 1
  fi
}

# Starts the program; its exit code is read later with e2e_wait_exit.
e2e_start_program() {
  rm -f "$E2E_OUT/exit_code"
  (
    cd "$E2E_OUT" || exit 1
    if [ "$E2E_NATIVE" = 1 ]; then
      # ALSA, so that the private HOME's .asoundrc records the sound.
      # shellcheck disable=SC2086
      SDL_AUDIODRIVER=alsa "$E2E_NATIVE_EXE" $E2E_ARGS >>"$E2E_OUT/program.log" 2>&1 &
      echo $! >"$E2E_OUT/program.pid"
      wait $!
    else
      wine64 "$E2E_EXE" >>"$E2E_OUT/program.log" 2>&1
    fi
    echo $? >"$E2E_OUT/exit_code"
  ) </dev/null >/dev/null 2>&1 &
  E2E_PROGRAM_PID=$!
  E2E_PIDS+=("$E2E_PROGRAM_PID")
}

e2e_program_running() { [ ! -f "$E2E_OUT/exit_code" ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

# Waits up to $1 seconds for the program to end; prints its exit code, or
# "timeout" when it is still running.
e2e_wait_exit() {
  local limit=$1 i
  for i in $(seq 1 $((limit * 10))); do
    if [ -f "$E2E_OUT/exit_code" ]; then
      cat "$E2E_OUT/exit_code"
      return 0
    fi
    if ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
      sleep 0.2
      cat "$E2E_OUT/exit_code" 2>/dev/null || echo lost
      return 0
    fi
    sleep 0.1
  done
  echo timeout
}

# True when a program started by e2e_start_program has already ended; then the
# last lines of its log go to stderr, so that a case waiting for a window that
# can never appear fails at once and says why.
e2e_program_ended_early() {
  [ -n "$E2E_PROGRAM_PID" ] || return 1
  e2e_program_running && return 1
  e2e_log "the program ended before its window appeared (exit code $(cat "$E2E_OUT/exit_code" 2>/dev/null || echo unknown)); last lines of program.log:"
  tail -n 15 "$E2E_OUT/program.log" 2>/dev/null | sed 's/^/    /' >&2
  return 0
}

# Waits up to $2 seconds for a visible window of the program whose geometry is
# WxH = $1 (e.g. 798x405); prints the window id.
e2e_wait_window_size() {
  local size=$1 limit=$2 i id
  for i in $(seq 0 $((limit * 5))); do
    for id in $(xdotool search --onlyvisible --class 'diskintro' 2>/dev/null); do
      if [ "$(e2e_window_size "$id")" = "$size" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# Waits up to $2 seconds for a visible window titled $1; prints its id.
e2e_wait_window_named() {
  local name=$1 limit=$2 i id
  for i in $(seq 1 $((limit * 5))); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# After e2e_start_program: waits up to $2 seconds for the program's first
# window of size $1 and prints its id; fails at once when the program ends first.
e2e_wait_first_window() {
  local size=$1 limit=$2 i
  for i in $(seq 0 $((limit * 2))); do
    e2e_wait_window_size "$size" 0 && return 0
    e2e_program_ended_early && return 1
    sleep 0.3
  done
  return 1
}

e2e_window_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
e2e_window_position() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x, y}'
}

e2e_key() { xdotool key "$@"; }
e2e_shot() { import -window root "$1" 2>/dev/null; }

# The colour of one pixel of a screenshot as "r,g,b".
e2e_pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info: 2>/dev/null
}

e2e_check() {
  local message=$1
  shift
  if "$@" >/dev/null; then
    e2e_log "ok: $message"
  else
    e2e_log "FAILED: $message"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

# A check of a time or a rate, which a busy machine can fail: it counts apart
# from the other checks, so that e2e_with_timing_retry can run the attempt again.
E2E_TIMING_FAILURES=0
e2e_timing_check() {
  local message=$1
  shift
  if "$@" >/dev/null; then
    e2e_log "ok: $message"
  else
    e2e_log "FAILED (timing): $message"
    E2E_TIMING_FAILURES=$((E2E_TIMING_FAILURES + 1))
  fi
}

# Runs the case's attempt (function $1, which starts the program and checks).
# When only timing checks failed, the attempt's files go to try1/ and it runs
# once more, and the log says so; the last attempt's timing checks count.
e2e_with_timing_retry() {
  local attempt=$1 failures_before=$E2E_FAILURES
  E2E_TIMING_FAILURES=0
  "$attempt"
  if [ "$E2E_TIMING_FAILURES" -gt 0 ] && [ "$E2E_FAILURES" -eq "$failures_before" ]; then
    e2e_log "retrying: $E2E_TIMING_FAILURES timing check(s) failed (a busy machine?), one more run"
    mkdir -p "$E2E_OUT/try1"
    find "$E2E_OUT" -mindepth 1 -maxdepth 1 ! -name try1 ! -name home ! -name expected \
      ! -name xvfb.log -exec mv {} "$E2E_OUT/try1/" \;
    mkdir -p "$E2E_OUT/sound"
    E2E_TIMING_FAILURES=0
    "$attempt"
  fi
  E2E_FAILURES=$((E2E_FAILURES + E2E_TIMING_FAILURES))
}

e2e_fail() {
  e2e_log "FAILED: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  if [ "$E2E_NATIVE" = 1 ]; then
    # The subshell's own child: ending the subshell leaves it running.
    [ -f "$E2E_OUT/program.pid" ] && kill "$(cat "$E2E_OUT/program.pid")" 2>/dev/null
  else
    WINEPREFIX=$E2E_PREFIX timeout 20 wineserver -k 2>/dev/null
  fi
  for pid in "${E2E_PIDS[@]}"; do
    kill -9 "$pid" 2>/dev/null
  done
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
}

# Ends the case: exit 0 when every check passed.
e2e_finish() {
  if [ "$E2E_FAILURES" -eq 0 ]; then exit 0; fi
  exit 1
}

# Without a window manager the keyboard follows the pointer: put the pointer on
# the middle of window $1 so that keys reach it.
e2e_point_at() {
  local geometry x y w h
  read -r x y <<<"$(e2e_window_position "$1")"
  geometry=$(e2e_window_size "$1")
  w=${geometry%x*}
  h=${geometry#*x}
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 0.3
}

# Presses key $1, then waits until the command after it succeeds (up to 4 s a
# try, 5 tries). Without a window manager a key may reach no window of ours;
# the launcher reads its keys after the next event, so each retry nudges the
# pointer by one pixel to send it one.
e2e_press_until() {
  local key=$1 try i
  shift
  for try in 1 2 3 4 5; do
    xdotool key "$key"
    for i in $(seq 1 20); do
      if "$@" >/dev/null 2>&1; then return 0; fi
      sleep 0.2
    done
    xdotool mousemove_relative -- $((try % 2 ? 1 : -1)) 0
  done
  return 1
}

# Starts the program and waits for its launcher (798x405), whose id goes to
# E2E_LAUNCHER. Not for $(...): the program must start in the case's own shell.
e2e_start_launcher() {
  e2e_start_program
  E2E_LAUNCHER=$(e2e_wait_first_window 798x405 90) || return 1
  e2e_point_at "$E2E_LAUNCHER"
}

# From a shown launcher, F2 to the demo window (640x400); prints its id.
e2e_choose_window() {
  local id
  e2e_press_until F2 e2e_wait_window_size 640x400 0 || return 1
  id=$(e2e_wait_window_size 640x400 2) || return 1
  echo "$id"
}

# Starts the program and goes on to the demo window; fails the case if either
# window does not come. Sets E2E_LAUNCHER and E2E_DEMO.
e2e_open_demo_window() {
  if ! e2e_start_launcher; then
    e2e_fail "no launcher window"
    e2e_finish
  fi
  if ! E2E_DEMO=$(e2e_choose_window); then
    e2e_fail "F2 did not open a 640x400 window"
    e2e_finish
  fi
}
