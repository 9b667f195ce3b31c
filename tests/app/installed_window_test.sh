#!/usr/bin/env bash
# The installed program under a real X server (Xvfb, as tools/screenshot.sh runs it): install the
# build into a temporary prefix, start `quillmoor FOLDER`, select a file with the keyboard
# (Tab from the log to the file list, whose first entry becomes current, then Down to the
# second), take a screenshot of the screen and find the
# picture's pixels in it, at the picture area's place.
#   installed_window_test.sh BUILD_DIR SAMPLES_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
build="$1"
samples="$2"
for tool in xvfb-run xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/pictures" "$work/home"
cp "$samples/logo_16bpp_uncoded_unpacked.cel" "$work/pictures/"
echo "not a picture" >"$work/pictures/a_notes.txt"

# What the picture area must show: the same picture as the command line writes it.
"$work/prefix/bin/quillmoor-cli" convert -o "$work/expected.bmp" \
  "$work/pictures/logo_16bpp_uncoded_unpacked.cel" >/dev/null
convert "$work/expected.bmp" -alpha off "$work/expected.png"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work="$1"
# A home of its own: no remembered options of the person running the tests.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$work/prefix/bin/quillmoor" "$work/pictures" &
app=$!
window="$(xdotool search --sync --onlyvisible --name '^Quillmoor 0\.0\.2 $' | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --delay 100 Tab Down
sleep 1
import -window root "$work/screen.png"
xdotool getwindowgeometry --shell "$window" >"$work/geometry"
xdotool getwindowname "$window" >"$work/title"
kill "$app"
SESSION
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$work"

# The selection happened: the caption names the file.
grep -q "logo_16bpp_uncoded_unpacked.cel" "$work/title" || {
  echo "caption after the keys: $(cat "$work/title")"
  exit 1
}
# The picture sits 8 pixels in from the client area's left and 8 below the menu bar; the menu
# bar's height depends on the font, so the rows below the window's top are searched.
. "$work/geometry"
size="$(identify -format '%wx%h' "$work/expected.png")"
for dy in $(seq 8 60); do
  at="+$((X + 8))+$((Y + dy))"
  convert "$work/screen.png" -crop "$size$at" +repage -alpha off "$work/shown.png"
  diff="$(compare -metric AE "$work/expected.png" "$work/shown.png" null: 2>&1 || true)"
  if [ "$diff" = "0" ]; then
    echo "picture found at $at"
    exit 0
  fi
done
echo "the picture's pixels are not on the screen"
exit 1
