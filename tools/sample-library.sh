#!/usr/bin/env bash
# Puts a handful of free nature photos into DIR/lib as TL_<name>.jpg, so that a new player can
# pick a picture at once. Does nothing while DIR/lib holds any picture: once there is a
# library, it is the player's.
#
# The photos come from Debian's mate-backgrounds package (GPL-2+, copyright holders in
# /usr/share/doc/mate-backgrounds/copyright), installed here when missing.
#
# An install for every player has no tools/: the game copies the same photos itself
# (src/library/samples.cpp, whose list a test holds to this one's).
#
# Usage: tools/sample-library.sh DIR
set -euo pipefail

if [[ $# -ne 1 || -z "$1" ]]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
lib="$1/lib"
src=/usr/share/backgrounds/mate/nature
photos=(Aqua Dune FreshFlower Garden GreenMeadow LadyBird Storm YellowFlower)

# Any picture the game would list (jpg, gif or bmp, any letter case) means "already set up".
if [[ -d "$lib" ]] && find "$lib" -maxdepth 1 -type f \
    \( -iname '*.jpg' -o -iname '*.gif' -o -iname '*.bmp' \) -print -quit | grep -q .; then
    exit 0
fi

if [[ ! -d "$src" ]]; then
    if [[ $(id -u) -eq 0 ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mate-backgrounds >&2
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mate-backgrounds >&2
    fi
fi

mkdir -p "$lib"
copied=0
for name in "${photos[@]}"; do
    [[ -f "$src/$name.jpg" ]] || continue
    # Written under a temporary name first, so a cut-off copy is never listed as a picture.
    cp "$src/$name.jpg" "$lib/.TL_$name.jpg.part"
    mv -f "$lib/.TL_$name.jpg.part" "$lib/TL_$name.jpg"
    copied=$((copied + 1))
done
if [[ $copied -eq 0 ]]; then
    echo "$0: no sample photos found in $src" >&2
    exit 1
fi
echo "Put $copied sample pictures into $lib" >&2
