#!/usr/bin/env bash
# The installed program under a real X server, driven by keys as a user would:
# - `quillmoor pictures/a.cel`, F11 opens the picture window, Ctrl+0 shows it at 1x and
#   Page Down goes to the next file: its pixels are found on the screen and the main window's
#   caption names it; Ctrl+G shows the thumbnails, where the first file's 160 x 120 picture is
#   found whole at 1x;
# - `quillmoor films/film.str` and Space: the picture area changes as the film plays.
#   installed_browsing_test.sh BUILD_DIR SAMPLES_DIR
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
set -euo pipefail
build="$1"
samples="$2"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in xvfb-run xdotool import compare convert python3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir -p "$work/pictures" "$work/films" "$work/home"
cp "$samples/logo_16bpp_uncoded_unpacked.cel" "$work/pictures/a.cel"
cp "$samples/logo_1bpp_packed.cel" "$work/pictures/b.cel"
cp "$samples/mandelbrot-zoom.str" "$work/films/film.str"
for cel in a b; do
  "$work/prefix/bin/quillmoor-cli" convert -o "$work/$cel.bmp" "$work/pictures/$cel.cel" >/dev/null
done

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work="$1"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
shot() { import -window root "$work/$1.png"; }

"$work/prefix/bin/quillmoor" "$work/pictures/a.cel" &
app=$!
window="$(xdotool search --sync --onlyvisible --name 'a\.cel$' | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --delay 150 F11
picture="$(xdotool search --sync --onlyvisible --name '^Picture Window' | head -n 1)"
xdotool windowfocus --sync "$picture"
sleep 0.3
xdotool key --delay 200 ctrl+0 Next
sleep 1
shot next
xdotool getwindowname "$window" >"$work/title"
xdotool key ctrl+g
sleep 2
shot thumbnails
kill "$app"
wait "$app" || true

"$work/prefix/bin/quillmoor" "$work/films/film.str" &
app=$!
window="$(xdotool search --sync --onlyvisible --name 'film\.str$' | head -n 1)"
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool getwindowgeometry --shell "$window" >"$work/geometry"
shot still
xdotool key space
sleep 1.5
shot playing
kill "$app"
SESSION
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$work"

# Page Down in the picture window selected the next file in the main window...
grep -q "b\.cel" "$work/title" || { echo "caption after Page Down: $(cat "$work/title")"; exit 1; }
# ...and the picture window shows it at 1x.
convert "$work/next.png" -depth 8 "rgb:$work/next.rgb"
if ! at="$(python3 "$here/find_picture.py" "$work/b.bmp" "$work/next.rgb" 1024 768)"; then
  echo "the next file's pixels are not on the screen"
  exit 1
fi
echo "next file's picture found at $at"
convert "$work/thumbnails.png" -depth 8 "rgb:$work/thumbnails.rgb"
if ! at="$(python3 "$here/find_picture.py" "$work/a.bmp" "$work/thumbnails.rgb" 1024 768)"; then
  echo "the first file's thumbnail is not on the screen at 1x"
  exit 1
fi
echo "thumbnail found at $at"

# Space at once, with no click first: a band inside the picture area, below any menu bar, has
# changed while the film played.
. "$work/geometry"
band="300x150+$((X + 16))+$((Y + 48))"
convert "$work/still.png" -crop "$band" +repage "$work/band0.png"
convert "$work/playing.png" -crop "$band" +repage "$work/band1.png"
changed="$(compare -metric AE "$work/band0.png" "$work/band1.png" null: 2>&1 || true)"
if [ "$changed" = "0" ]; then
  echo "Space after start-up did not play the film"
  exit 1
fi
echo "the film played: $changed pixels changed"
