#!/usr/bin/env bash
# A BIOS load driven by the keyboard alone, in a real X server with a window manager: F10 and the
# arrows open "Bios Yükle", Return goes on from the communication page (COM 1, the simulated line, at
# 115,200 bit/s) and from the target list (terminal 3), Return starts the load of a BIOS file, Return
# closes the summary and Esc the page. Checked at the end: the operation log says terminal 3 was loaded
# well, a screenshot taken while the summary was up is not blank, and the page is gone.
# Usage: x_keyboard_test.sh BUILD_DIR. Exit 77 (skipped) when Xvfb, openbox, xdotool or import is missing.
set -u
bin="$1/bin"
for tool in Xvfb openbox xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (Debian packages xvfb, openbox, xdotool, imagemagick)"
    exit 77
  fi
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/zettools.out" ] && sed 's/^/zettools: /' "$work/zettools.out" | tail -20
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

"$bin/zetsim" --write-bios-image 5.0 5.60 "$work/bios.zet" >/dev/null || fail "zetsim wrote no BIOS file"
home="$work/home"
mkdir -p "$home"
# The settings file names the BIOS file (line 1), as after an earlier load.
printf 'ZETTools\r\n%s\r\n\r\n\r\n\r\n\r\n' "$work/bios.zet" >"$home/ZETTools.ini"
ZETTOOLS_HOME="$home" QT_QPA_PLATFORM=xcb "$bin/zettools" --simulate >"$work/zettools.out" 2>&1 &
zettools=$!
pids+=("$zettools")

# Waits until a window whose name matches $1 is there and has the keyboard.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    if [ -n "$id" ]; then
      xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" 2>/dev/null
      sleep 0.3
      return 0
    fi
    kill -0 "$zettools" 2>/dev/null || fail "zettools ended waiting for the window \"$1\""
    sleep 0.1
  done
  fail "no window \"$1\""
}
keys() { xdotool key --delay 60 "$@"; }

window '^ZETTools'
# İşlemler: ZET Test, Flash, IT İşlemleri, Ağ Tara, Ağ Test, Bios Yükle.
keys F10
sleep 0.3
keys Down Down Down Down Down Down Return
window '^COM PORT$'
keys Home Tab End Return          # COM 1, 115.200 bps, İleri
window 'ZET Listesini'
keys Tab ctrl+a 3 Return          # one terminal: 3, İleri
window 'KeyZET Bios'
keys Return                       # the page's Start: the list load
loaded='Adres: *3 Sonu.:Tamam'
for _ in $(seq 300); do
  LC_ALL=C grep -aq "$loaded" "$home/ZETTools.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
colours=$(identify -format '%k' "$work/shot.png" 2>/dev/null || echo 0)
keys Return                       # the summary's OK
sleep 0.3
keys Escape                       # Çık: the wizard ends
sleep 0.5
LC_ALL=C grep -aq "$loaded" "$home/ZETTools.log" 2>/dev/null || fail "the log shows no load of terminal 3 (log: $(tail -3 "$home/ZETTools.log" 2>/dev/null))"
[ "$colours" -gt 16 ] || fail "the screenshot is blank ($colours colours)"
xdotool search --onlyvisible --name 'KeyZET Bios' >/dev/null 2>&1 && fail "Esc left the page open"
kill -0 "$zettools" 2>/dev/null || fail "zettools ended"
echo "passed: terminal 3 loaded by keyboard alone; screenshot with $colours colours"
