#!/bin/sh
# Remakes the sample's music and effects into ../StaticAssets/Audio: music.py and sfx.py write
# the notes as raw PCM, sox adds the room and encodes (music: mono Ogg Vorbis at a low quality;
# effects: short WAV or Ogg). The build does not run this: the files it makes are committed.
#   make-sound.sh [music] [sfx]
set -e
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../StaticAssets/Audio"
command -v sox >/dev/null || { echo "make-sound.sh: sox is needed (apt-get install sox libsox-fmt-all)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
raw="-t raw -r 22050 -e signed -b 16 -c 1"
what=${*:-music sfx}

case " $what " in *" music "*)
  # Reverb over both passes, then the second pass only: the loop starts with the first's tail.
  for piece in title harbour forest storm; do
    length=$(python3 -B "$here/music.py" "$piece" "$tmp/$piece.raw")
    sox -R $raw "$tmp/$piece.raw" -C 3 "$out/music_$piece.ogg" \
      gain -6 highpass 35 reverb 45 50 80 100 12 trim "$length" gain -n -3
  done ;;
esac

case " $what " in *" sfx "*)
  for fx in tap advance; do
    python3 -B "$here/sfx.py" "$fx" "$tmp/$fx.raw"
    sox -R $raw "$tmp/$fx.raw" "$out/sfx_$fx.wav" gain -n -4
  done
  for fx in choice buy fail beat thunder; do
    python3 -B "$here/sfx.py" "$fx" "$tmp/$fx.raw"
    case $fx in
      choice|buy) room="reverb 30 40 50" ;;
      thunder) room="lowpass 2500 reverb 60 60 100" ;;
      *) room="" ;;
    esac
    level=-3
    [ $fx = fail ] && level=-10   # a square-ish buzz sounds loud at the others' peak
    sox -R $raw "$tmp/$fx.raw" -C 2 "$out/sfx_$fx.ogg" gain -6 $room gain -n $level
  done ;;
esac
