#!/usr/bin/env bash
# Makes the page's icons (web/page/icon-*.png) from the red candy of the board's art, on the
# page's own colours. Needs rsvg-convert (librsvg2-bin). The icons are committed; run this again
# after changing the art.
set -euo pipefail
cd "$(dirname "$0")/.."
candy=$(sed -e '1,/<svg/{/<svg/d}' -e 's#</svg>##' art/sheets/candy/candy1.svg)
svg=$(mktemp --suffix=.svg)
trap 'rm -f "$svg"' EXIT
cat >"$svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 64 64">
<rect width="64" height="64" fill="#3b1240"/>
<circle cx="32" cy="32" r="27" fill="#e8457a"/>
<g transform="translate(12 12) scale(0.625)">$candy</g>
</svg>
SVG
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "web/page/icon-$size.png"
done
