#!/bin/sh
# Remakes the sample's pictures (see make-art.py): scripts/../games/sample/ArtSource/make-art.sh [scenes] [ui] [character]
set -e
command -v convert >/dev/null || { echo "make-art.sh: ImageMagick's convert is needed (apt-get install imagemagick)" >&2; exit 1; }
exec python3 "$(dirname "$0")/make-art.py" "$@"
