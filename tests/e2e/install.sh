#!/usr/bin/env bash
# The install a player makes with --prefix ~/.local: a program folder the game writes its library
# into, started through the launcher link; the menu files; a second install that keeps the
# player's library; and the uninstall from the manifest, which leaves that library alone. An
# install outside the installer's home warns that players may not be able to save there.
set -euo pipefail
build=$(dirname "$ZOLTA_BINARY")
dir=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
prefix="$dir/home/.local"
folder="$prefix/lib/zolta"
id=org.pebblewick.Zolta
fail() { echo "install: $*"; exit 1; }

# A component of its own writes its own manifest, so a developer's install_manifest.txt stays.
install_game() { # [PREFIX]
    HOME="$dir/home" cmake --install "$build" --component Unspecified --prefix "${1:-$prefix}" \
        >"$dir/install.log" 2>&1 || { cat "$dir/install.log"; fail "cmake --install failed"; }
}
manifest="$build/install_manifest_Unspecified.txt"
install_game

[[ -x "$folder/zolta" && ! -L "$folder/zolta" ]] || fail "no program in $folder"
cmp -s "$folder/zolta.tables" "$build/zolta.tables" || fail "no solver tables beside the program"
! grep -q ZOLTA_SYSTEM_INSTALL "$dir/install.log" || fail "an install into the home warned"
[[ ! -e "$prefix/games" && ! -e "$prefix/share/doc" ]] || fail "the package's files came along"
if [[ -d /usr/share/backgrounds/mate/nature ]]; then
    compgen -G "$folder/lib/TL_*.jpg" >/dev/null || fail "no sample pictures on the first install"
fi
[[ $(readlink "$prefix/bin/zolta") == ../lib/zolta/zolta ]] || fail "bin/zolta is not the link"
grep -qx "Exec=$prefix/bin/zolta %f" "$prefix/share/applications/$id.desktop" ||
    fail "the menu entry does not start $prefix/bin/zolta"
[[ -s "$prefix/share/metainfo/$id.metainfo.xml" ]] || fail "no metainfo"
# Translated, and the translations beside the program, where this kind looks for them.
grep -q '^Name\[de\]=' "$prefix/share/applications/$id.desktop" || fail "no German menu entry"
grep -q 'xml:lang="de"' "$prefix/share/metainfo/$id.metainfo.xml" || fail "no German metainfo"
for lang in $(grep -v '^#' "$(dirname "$0")/../../po/LINGUAS"); do
    [[ -s "$folder/locale/$lang/LC_MESSAGES/zolta.mo" ]] || fail "no $lang catalogue in $folder"
done
[[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ]] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # The PNG header holds the width and height as 32-bit big-endian numbers at byte 16.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$w $h" == "$size $size" ]] || fail "$png is ${w}x$h"
done

# Started by the menu's way (the link, from elsewhere), the game's folder is the program folder.
rm -rf "$folder/lib"
mkdir -m 700 "$dir/run"
(cd "$dir" && XDG_RUNTIME_DIR="$dir/run" QT_QPA_PLATFORM=offscreen "$prefix/bin/zolta") &
game=$!
for _ in $(seq 100); do [[ -d "$folder/lib" ]] && break; sleep 0.1; done
kill -9 "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
[[ -d "$folder/lib" ]] || fail "the game did not create $folder/lib"
[[ ! -e "$prefix/bin/lib" && ! -e "$dir/lib" ]] || fail "the library went beside the link"

# The player's library survives a new install: no sample is added to it, nothing is replaced.
printf 'GIF89a' >"$folder/lib/TL_mine.gif"
printf 'saved' >"$folder/zolta.pzl"
install_game
[[ $(ls "$folder/lib") == TL_mine.gif ]] || fail "a new install changed the library: $(ls "$folder/lib")"
[[ $(cat "$folder/zolta.pzl") == saved ]] || fail "a new install changed the saved puzzle"

install_game "$dir/opt"
grep -q "players.*will not be able to save.*-DZOLTA_SYSTEM_INSTALL=ON" <(tr -s ' \n' ' ' <"$dir/install.log") ||
    fail "an install outside the home did not warn: $(cat "$dir/install.log")"
rm -rf "$dir/opt"
install_game

xargs -d '\n' rm -f -- <"$manifest"
left=$(cd "$prefix" && find . ! -type d | sort | tr '\n' ' ')
[[ "$left" == "./lib/zolta/lib/TL_mine.gif ./lib/zolta/zolta.pzl " ]] ||
    fail "the uninstall left or removed the wrong files: $left"
echo "install: ok"
