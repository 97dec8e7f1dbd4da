#!/usr/bin/env bash
# The install for every player, as the package has it: the launcher in <prefix>/games, the menu
# entry naming it, no program folder and no photos; started by a player, the game keeps that
# player's library in their data folder and writes nothing beside itself.
set -euo pipefail
build=$(dirname "$ZOLTA_BINARY")
dir=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
chmod 755 "$dir"
prefix="$dir/usr"
id=org.pebblewick.Zolta
fail() { echo "system_install: $*"; exit 1; }

cmake --install "$build" --component "${ZOLTA_SYSTEM_COMPONENT:-deb}" --prefix "$prefix" >"$dir/install.log" 2>&1 ||
    { cat "$dir/install.log"; fail "cmake --install failed"; }
[[ -x "$prefix/games/zolta" && ! -L "$prefix/games/zolta" ]] || fail "no $prefix/games/zolta"
[[ ! -e "$prefix/lib" && ! -e "$prefix/bin" ]] || fail "a program folder or bin/ was installed"
cmp -s "$prefix/share/games/zolta/zolta.tables" "$build/zolta.tables" ||
    fail "no solver tables in $prefix/share/games/zolta"
grep -qx "Exec=$prefix/games/zolta %f" "$prefix/share/applications/$id.desktop" ||
    fail "the menu entry does not start $prefix/games/zolta"
docs=()
# The Debian package's build leaves these to debhelper.
[[ ${ZOLTA_DEBIAN_DOCS:-ON} == OFF ]] || docs=(share/doc/zolta/copyright share/doc/zolta/changelog.gz)
for f in "${docs[@]}" share/man/man6/zolta.6.gz \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [[ -s "$prefix/$f" ]] || fail "no $f"
done
[[ ${#docs[@]} -eq 0 ]] || gzip -t "$prefix/share/doc/zolta/changelog.gz" || fail "changelog.gz is not gzip"
for lang in $(grep -v '^#' "$(dirname "$0")/../../po/LINGUAS"); do
    [[ -s "$prefix/share/locale/$lang/LC_MESSAGES/zolta.mo" ]] || fail "no $lang catalogue"
done

# A player who is not root: root's files would go to root's own home whatever HOME says.
home="$dir/home"
mkdir -m 700 "$home" "$dir/run"
as_player=()
if [[ $(id -u) -eq 0 ]]; then
    chown 65534:65534 "$home" "$dir/run"
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
data="$home/.local/share/zolta"
(cd "$dir" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$dir/run" \
    QT_QPA_PLATFORM=offscreen "${as_player[@]}" "$prefix/games/zolta") &
game=$!
for _ in $(seq 100); do [[ -d "$data/lib" ]] && break; sleep 0.1; done
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "the game did not keep running"
kill -9 "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
[[ -d "$data/lib" ]] || fail "the game did not create $data/lib"
if [[ -d /usr/share/backgrounds/mate/nature ]]; then
    compgen -G "$data/lib/TL_*.jpg" >/dev/null || fail "no sample photos in the new library"
fi
[[ ! -e "$prefix/games/lib" && ! -e "$dir/lib" ]] || fail "the library went beside the program"
echo "system_install: ok"
