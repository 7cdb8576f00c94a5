#!/usr/bin/env bash
# One window test of the player on a virtual display of its own, driven by real X events.
#   RunWindow.sh CASE PLAYER PROBE GAME WORK
# CASE: input (click, Escape, drag, typing, the clipboard, close button), pixels (the window shows the headless
# capture of the same frame), watch (an edited script is reloaded and drawn; a broken one is
# refused), hidden (an unmapped window runs no frames and spends no time), nodisplay, watchpack
# (headless: a changed source asset is packed again before the reload, a broken one refused),
# sample (the sample story's playthrough in the window, to its ending).
# Every wait is on a condition (a log line, a pixel match), bounded by a generous deadline.
set -euo pipefail
case=$1 player=$2 probe=$3 game=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
log=$work/player.log
deadline=${WINDOW_TEST_DEADLINE:-120}
xvfb_pid= player_pid=

fail() {
  echo "FAIL: $*" >&2
  [ -f "$log" ] && { echo "--- player log"; cat "$log"; } >&2
  exit 1
}
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# until DESCRIPTION COMMAND...: runs COMMAND until it succeeds, while the player lives.
until_ok() {
  local what=$1 start=$SECONDS
  shift
  until "$@" >/dev/null 2>&1; do
    if [ -n "$player_pid" ] && ! kill -0 "$player_pid" 2>/dev/null; then
      "$@" >/dev/null 2>&1 && return 0
      fail "the player ended while waiting for $what"
    fi
    [ $((SECONDS - start)) -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}
logged() { tr '\n' ' ' <"$log" | grep -qE "$1"; }
# The last list position the game logged, and whether it is past a given one.
scrolled() { grep -oE "list scrolled to [0-9]+" "$log" | tail -1 | grep -oE "[0-9]+$"; }
scrolled_past() { [ "$(scrolled)" -gt "$1" ]; }
# press_until KEY PATTERN: one press of KEY, then up to a second for PATTERN in the log.
press_until() {
  xdotool key "$1"
  for _ in $(seq 20); do logged "$2" && return 0; sleep 0.05; done
  return 1
}
window_is() { xdotool getwindowgeometry "$wid" | grep -q "Geometry: $1x$2"; }
wait_log() { until_ok "the log line /$1/" logged "$1"; }
# drag_until_scrolled_past N: one upward drag over the list, then up to two seconds for the list
# to be past N.
drag_until_scrolled_past() {
  xdotool mousemove --window "$wid" 180 580 mousedown 1
  for y in 560 540 520 500 480 460 440 420 400 380; do
    xdotool mousemove --window "$wid" 180 "$y"
    sleep 0.02
  done
  local ok=1
  for _ in $(seq 40); do scrolled_past "$1" && ok=0 && break; sleep 0.05; done
  xdotool mouseup 1
  return $ok
}

start_display() {
  # Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  until_ok "the virtual display" test -s "$work/display"
  export DISPLAY=:$(head -1 "$work/display")
  unset WAYLAND_DISPLAY
}

# start_player [options...]: the game in a 360x640 window showing a 360x640 frame, 1:1.
# Under the sanitizers the windowed player is checked for everything but leaks: the display's
# and desktop bus's libraries keep a few blocks for the life of the process, some of them in
# libraries already unloaded when the leak check runs, where no suppression can name them.
start_player() {
  local asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:detect_leaks=0}
  ASAN_OPTIONS=${asan:-} \
    "$player" "$game" --data "$work/data" --screen 360x640 --window --window-size 360x640 "$@" >"$log" 2>&1 &
  player_pid=$!
  wait_log "window game: ready 360x640"
  wid=$(xdotool search --sync --name '^window_game$' | head -1)
  [ -n "$wid" ] || fail "no window titled window_game"
}

# stop_player: the close button; the run must end through the normal quit path with status 0.
stop_player() {
  "$probe" close "$wid" || fail "cannot send the close request"
  local status=0
  wait "$player_pid" || status=$?
  player_pid=
  [ "$status" -eq 0 ] || fail "the player exited with $status after the close button"
}

# capture GAME OUT: the headless capture of frame 40 of GAME.
capture() {
  "$player" "$1" --data "$work/capture-data" --screen 360x640 --frames 40 --capture "$2" --every 40 \
    >"$work/capture.log" 2>&1 || fail "the headless capture failed: $(cat "$work/capture.log")"
}

# Window points are render pixels here, counted from the top instead of the bottom.
case $case in
nodisplay)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$player" "$game" --data "$work/data" --window >"$log" 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "--window without a display exited with $status, not 2"
  logged "no display" || fail "no clear message"
  logged "lua preload" && fail "the game started without a window"
  [ -e "$work/data" ] && fail "the data folder was made without a window"
  ;;
input)
  start_display
  start_player
  # The button at render (180, 480) opens the popup; the back key closes it.
  xdotool mousemove --window "$wid" 180 160 click 1
  wait_log "window game: button tapped 1"
  wait_log "window game: dialog open"
  xdotool key Escape
  wait_log "window game: dialog closed"
  # Three notches of the wheel over the table (render y 40..340) scroll it down three steps of
  # the list's sensitivity (20)...
  xdotool mousemove --window "$wid" 180 450 click --repeat 3 5
  wait_log "window game: list scrolled to 60"
  wheel=60
  # ... and so does a drag upwards, further.
  # Without a window manager a gesture sent while the server is busy can reach the window in
  # part, so the drag is made again until the list has followed one; the button stays down
  # for a while each time, as a finger's would.
  until_ok "the drag to scroll the list past $wheel" drag_until_scrolled_past "$wheel"
  # Typed text reaches the engine's text input.
  xdotool type "hi"
  wait_log "window game: typed (h|hi)"
  # What the game copies is on the desktop's clipboard, for other programs.
  wait_log "window game: copied"
  until_ok "the game's text on the desktop clipboard" "$probe" clipboard "$wid" "copied in the window"
  # The player's own keys: F12 saves a screenshot in the data folder, F5 reloads. (Without a
  # window manager the X server's keyboard focus follows the pointer, and a key can miss the
  # window; each is sent until seen.)
  until_ok "F12's screenshot" press_until F12 "screenshot to .*/data/screenshot-[0-9-]+\\.png"
  until_ok "the screenshot file" compgen -G "$work/data/screenshot-*.png"
  until_ok "F5's reload" press_until F5 "reloading \\(F5\\)"
  wait_log "reloading \\(F5\\).*ready 360x640"
  # Shrunk to a pixel and back, the window still maps its clicks onto the button (of the scene
  # the reload built: its count starts again).
  xdotool windowsize "$wid" 1 1
  xdotool windowsize "$wid" 180 320
  until_ok "the window at half size" window_is 180 320
  xdotool mousemove --window "$wid" 90 80 click 1
  wait_log "reloading \\(F5\\).*window game: button tapped 1"
  stop_player
  ;;
sample)
  # The sample story's playthrough (games/sample/playthrough.txt) in the window, as in the
  # headless test: from the title to the ending, then the back key quits with status 0.
  start_display
  asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:detect_leaks=0}
  ASAN_OPTIONS=${asan:-} "$player" "$game" --data "$work/data" --window --fixed-step \
    --input "$game/playthrough.txt" >"$log" 2>&1 &
  player_pid=$!
  start=$SECONDS
  while kill -0 "$player_pid" 2>/dev/null; do
    [ $((SECONDS - start)) -lt "$deadline" ] || fail "the playthrough did not end in ${deadline}s"
    sleep 0.2
  done
  status=0
  wait "$player_pid" || status=$?
  player_pid=
  [ "$status" -eq 0 ] || fail "the player exited with $status"
  logged "lua completed.*\\[story\\] ending reached.*share picture: written.*quit from the title" ||
    fail "the story did not reach its ending and the title"
  logged "\\[error\\]" && fail "the playthrough logged errors"
  ;;
pixels)
  capture "$game" "$work/frames"
  start_display
  start_player
  until_ok "the window to show the captured frame" "$probe" compare "$wid" "$work/frames/frame-000040.png"
  # F1 lays the debug overlay over the window, never into the frame; F1 again takes it away.
  xdotool mousemove --window "$wid" 10 10 key F1
  until_ok "the debug overlay" "$probe" differ "$wid" "$work/frames/frame-000040.png"
  xdotool key F1
  until_ok "the frame without the overlay" "$probe" compare "$wid" "$work/frames/frame-000040.png"
  stop_player
  ;;
watch)
  cp -r "$game" "$work/window_game"
  game=$work/window_game
  words=$game/Resources/Game/Words.lua.bytes
  start_display
  start_player --watch
  "$probe" grab "$wid" "$work/before.png"
  # A half-written save: refused with its file and line, the running scripts go on.
  printf 'return { title = ' >"$words"
  wait_log "Words:1: .*not reloaded"
  until_ok "the error banner over the window" "$probe" differ "$wid" "$work/before.png"
  # The next good save reloads, and the window shows the new words as a fresh start would.
  printf 'return { title = "new words" }\n' >"$words.new"
  mv "$words.new" "$words"
  wait_log "window game: ready 360x640 with new words"
  capture "$game" "$work/frames"
  until_ok "the window to show the new words" "$probe" compare "$wid" "$work/frames/frame-000040.png"
  "$probe" differ "$wid" "$work/before.png" || fail "the window still shows the old words"
  logged "Words:1: .*not reloaded.*Words:1: .*not reloaded" && fail "the mended file was refused again"
  stop_player
  ;;
watchpack)
  cp -r "$game" "$work/window_game"
  game=$work/window_game
  mkdir -p "$game/Assets/Story"
  echo "first note" >"$game/Assets/Story/Note.txt"
  "$player" "$game" --data "$work/data" --screen 360x640 --watch >"$log" 2>&1 &
  player_pid=$!
  wait_log "window game: ready"
  echo "second note" >"$game/Assets/Story/Note.txt"
  wait_log "orvia-player: packed 1 files into .*StaticAssets.*files changed, reloading"
  [ -s "$game/StaticAssets/story.awb" ] || fail "no story bundle packed"
  # A broken source asset: the pack fails with its file and line, nothing is reloaded...
  mkdir -p "$game/Assets/UI"
  printf 'object X {\n  Nope { }\n}\n' >"$game/Assets/UI/Broken.tmpl"
  wait_log "packing .* failed: .*Broken\\.tmpl:2: .*\\(not reloaded\\)"
  # ... until it is mended (here: removed), which packs and reloads again.
  rm "$game/Assets/UI/Broken.tmpl"
  wait_log "not reloaded.*packed 1 files into .*files changed, reloading"
  kill "$player_pid"
  player_pid=
  ;;
hidden)
  start_display
  start_player
  pid=$player_pid
  xdotool windowunmap "$wid"
  wait_log "window game: paused true"
  # While hidden the loop sleeps on the event queue: well under a tenth of a core.
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  before=$(ticks)
  sleep 2
  spent=$(($(ticks) - before))
  [ "$spent" -lt 20 ] || fail "the hidden window spent $spent clock ticks in 2 s"
  xdotool windowmap "$wid"
  wait_log "window game: paused false"
  stop_player
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "window test $case: passed"
