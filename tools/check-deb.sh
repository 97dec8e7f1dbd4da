#!/usr/bin/env bash
# Tries the Debian package in a bare Debian 12 root made by debootstrap: installed there by
# apt-get with its dependencies (the recommended photos only after a first game), started by a
# player who is not root, it must run, give that player ~/.local/share/zolta/lib, the photos at
# the first start after they are installed, and write nothing under /usr; root's start must
# keep to root's home; purging the package must leave the player's files.
#
# Runs as root (debootstrap, chroot and mounts need it) and reaches the Debian archive named in
# this machine's apt sources. Needs debootstrap, lintian and dpkg-dev.
#
# Usage: tools/check-deb.sh [PACKAGE.deb...]
#   Without packages it builds the CPack one (build/release) and runs lintian on it; given the
#   packages of tools/build-deb.sh, it installs those. CHECK_DEB_WORKDIR keeps the work there
#   (default: a new temporary folder, removed at the end).
set -euo pipefail
fail() { echo "check-deb: $*" >&2; exit 1; }
debs=()
for d in "$@"; do
    [[ -f $d && $d == *.deb ]] || fail "not a package: $d"
    debs+=("$(realpath "$d")")
done
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || fail "run as root: debootstrap and chroot need it"
for tool in debootstrap lintian dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install debootstrap lintian dpkg-dev)"
done

stage_start=$SECONDS
step() { echo "+ [$((SECONDS - stage_start)) s] $*"; }

# Packages given are built and checked already (tools/build-deb.sh), and installed together.
if [[ ${#debs[@]} -eq 0 ]]; then
    step "building the package"
    cmake --preset release >/dev/null
    cmake --build --preset release --target package
    debs=(build/release/zolta_*_amd64.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package in build/release: ${debs[*]}"
    step "lintian ${debs[0]}"
    lintian --fail-on error "${debs[0]}"
fi

# shellcheck source=lib/bookworm-mirror.sh
source tools/lib/bookworm-mirror.sh
mirror=$(bookworm_mirror)
[[ -n "$mirror" ]] || fail "no bookworm archive in /etc/apt/sources.list or sources.list.d"

if [[ -n ${CHECK_DEB_WORKDIR:-} ]]; then
    work=$CHECK_DEB_WORKDIR
    mkdir -p "$work"
    keep=1
else
    work=$(mktemp -d /var/tmp/check-deb.XXXXXX)
    keep=0
fi
root="$work/root"
game=""
cleanup() {
    [[ -n "$game" ]] && kill -9 "$game" 2>/dev/null || true
    for m in dev proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    # Only once nothing of the machine is mounted inside, and never across a file system.
    if [[ $keep -eq 0 ]] && ! mountpoint -q "$root/dev" && ! mountpoint -q "$root/proc"; then
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

step "debootstrap --variant=minbase bookworm from $mirror"
rm -rf --one-file-system "$root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" # the game finds its program folder through /proc/self/exe
[[ -c "$root/dev/null" ]] || mount --bind /dev "$root/dev"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

names=()
for d in "${debs[@]}"; do
    cp "$d" "$root/tmp/"
    names+=("./$(basename "$d")")
done
step "apt-get install ${names[*]} in the bare root"
in_root apt-get update -q >/dev/null
# Without the recommended photos first: they come later, as for a player who installs them
# after the first game.
in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ${names[*]}" >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "the package did not install"; }
[[ -x "$root/usr/games/zolta" ]] || fail "no /usr/games/zolta"

step "zolta --version and --help, with no display at all"
version=$(in_root env QT_QPA_PLATFORM=xcb /usr/games/zolta --version) || fail "zolta --version failed"
[[ $version == "zolta 1.0.0" ]] || fail "zolta --version said: $version"
in_root env QT_QPA_PLATFORM=xcb /usr/games/zolta --help | grep -q '^Usage: zolta' ||
    fail "zolta --help gave no usage"

in_root useradd -m -s /bin/sh player
touch "$root/tmp/before-start"
sleep 1 # a whole second between the mark and the game's first write

# start NAME HOME [ENV...]: the game as NAME until its library is there, then it must still run.
start() {
    local user=$1 home=$2
    shift 2
    chroot --userspec="$user:$user" "$root" env -i PATH=/usr/bin:/bin:/usr/games HOME="$home" \
        QT_QPA_PLATFORM=offscreen "$@" zolta >"$work/game-$user.log" 2>&1 &
    game=$!
    for _ in $(seq 150); do
        [[ -d "$root$data/lib" ]] && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.2
    done
    sleep 2
    kill -0 "$game" 2>/dev/null || { cat "$work/game-$user.log"; fail "the game did not keep running as $user"; }
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
}

step "the game as the player, before the photos are installed"
data=/home/player/.local/share/zolta
start player /home/player
[[ -d "$root$data/lib" ]] || fail "the player has no $data/lib"
[[ $(stat -c %u "$root$data/lib") == $(in_root id -u player) ]] || fail "$data/lib is not the player's"
[[ -z $(ls -A "$root$data/lib") ]] || fail "$data/lib is not empty without the photos"
[[ ! -e "$root$data/zolta.samples" ]] || fail "marked as given with no photos to give"
written=$(find "$root/usr" -cnewer "$root/tmp/before-start" | sed "s|^$root||")
[[ -z "$written" ]] || fail "the game wrote under /usr: $written"

step "apt-get install mate-backgrounds, then the game as the player again"
in_root apt-get install -y -q --no-install-recommends mate-backgrounds >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "mate-backgrounds did not install"; }
touch "$root/tmp/before-start"
sleep 1
start player /home/player
photos=$(find "$root$data/lib" -name 'TL_*.jpg' -type f | wc -l)
[[ $photos -eq 8 ]] || fail "$data/lib has $photos sample photos, not 8, after mate-backgrounds came"
[[ -f "$root$data/zolta.samples" ]] || fail "no $data/zolta.samples once the photos were given"
written=$(find "$root/usr" -cnewer "$root/tmp/before-start" | sed "s|^$root||")
[[ -z "$written" ]] || fail "the game wrote under /usr: $written"

step "the game as root, with the player's HOME and XDG_DATA_HOME as sudo may leave them"
touch "$root/tmp/before-root"
sleep 1
data=/root/.local/share/zolta
start root /home/player XDG_DATA_HOME=/home/player/.local/share
[[ -d "$root$data/lib" ]] || fail "root has no $data/lib"
written=$(find "$root/home/player" "$root/usr" -cnewer "$root/tmp/before-root" | sed "s|^$root||")
[[ -z "$written" ]] || fail "root's game wrote into the player's folder or /usr: $written"

step "apt-get purge zolta"
in_root sh -c 'cd /tmp && apt-get purge -y -q zolta' >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "the package did not purge"; }
[[ ! -e "$root/usr/games/zolta" ]] || fail "/usr/games/zolta outlived the purge"
left=$(find "$root/home/player/.local/share/zolta/lib" -name 'TL_*.jpg' -type f | wc -l)
[[ $left -eq 8 ]] || fail "the purge took the player's pictures: $left of 8 left"

step "check-deb: ok"
