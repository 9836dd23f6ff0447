#!/usr/bin/env bash
# Runs a command in a fresh Xvfb display with openbox managing its windows.
# Exits 77 (a skip for ctest) when Xvfb, openbox or xprop is not installed.
set -u
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done

box=$(mktemp -d) || exit 1
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$box"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$box/display" 2>"$box/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$box/display" ] && break; sleep 0.1; done
[ -s "$box/display" ] || { echo "Xvfb did not start"; cat "$box/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$box/display")"

HOME="$box" openbox --sm-disable >"$box/openbox.log" 2>&1 &
pids+=($!)
# The manager is ready once it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "openbox did not start"; cat "$box/openbox.log"; exit 1; }

QT_QPA_PLATFORM=xcb BRENVIK_WINDOW_MANAGER=openbox "$@"
