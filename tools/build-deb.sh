#!/usr/bin/env bash
# Builds the Debian packages from debian/ as Debian's builders do: in a fresh
# `debootstrap --variant=minbase bookworm` root that has nothing but build-essential, devscripts
# and equivs, the Build-Depends installed from debian/control by mk-build-deps (so a missing one
# fails here), dpkg-buildpackage run by a user who is not root. Then lintian on the .changes (no
# error, no warning), hardening-check on the program, and a second build from a second copy of
# the sources at another path, checked out later, whose packages must be the same bytes.
#
# Runs as root (debootstrap, chroot and mounts need it) and reaches the Debian archive named in
# this machine's apt sources. Needs debootstrap and lintian. The sources are the tracked files
# as they are now, uncommitted changes included.
#
# Usage: tools/build-deb.sh OUTDIR   (the .changes, .buildinfo and .deb files are left there)
#   ZOLTA_JOBS: parallel jobs of each build (default 4); REPRODUCIBLE=0 skips the second build.
set -euo pipefail
fail() { echo "build-deb: $*" >&2; exit 1; }
[[ $# -eq 1 ]] || fail "usage: tools/build-deb.sh OUTDIR"
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || fail "run as root: debootstrap and chroot need it"
for tool in debootstrap lintian git; do
    command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install debootstrap lintian git)"
done
# shellcheck source=lib/bookworm-mirror.sh
source tools/lib/bookworm-mirror.sh
mirror=$(bookworm_mirror)
[[ -n "$mirror" ]] || fail "no bookworm archive in /etc/apt/sources.list or sources.list.d"
jobs=${ZOLTA_JOBS:-4}
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' debian/changelog)
upstream=${version%-*}

began=$SECONDS
step() { echo "+ [$((SECONDS - began)) s] $*"; }

work=$(mktemp -d /var/tmp/build-deb.XXXXXX)
root="$work/root"
cleanup() {
    for m in dev proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    # Only once nothing of the machine is mounted inside, and never across a file system.
    if ! mountpoint -q "$root/dev" && ! mountpoint -q "$root/proc"; then
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

step "debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_builder() {
    chroot --userspec=builder:builder "$root" env -i PATH=/usr/bin:/bin HOME=/home/builder \
        LANG=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs" "$@"
}

step "apt-get install build-essential devscripts equivs"
in_root apt-get update -q >/dev/null
in_root apt-get install -y -q --no-install-recommends build-essential devscripts equivs \
    >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; fail "the tools did not install"; }
in_root useradd -m -s /bin/sh builder

# copy DIR: the sources into DIR/zolta-<version> of the root, with this moment's file times.
copy() {
    local dest="$root$1/zolta-$upstream" tree
    mkdir -p "$dest"
    tree=$(git stash create)
    git archive "${tree:-HEAD}" | tar -x -m -C "$dest"
    chown -R "$(in_root id -u builder):$(in_root id -g builder)" "$root$1"
}

step "mk-build-deps -i -r debian/control"
copy /build/first
in_root sh -c "cd /tmp && mk-build-deps -i -r -t 'apt-get -y -q --no-install-recommends' \
    /build/first/zolta-$upstream/debian/control" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "the Build-Depends did not install"; }

# build DIR: dpkg-buildpackage -us -uc -b in DIR/zolta-<version>, as the builder.
build() {
    as_builder sh -c "cd $1/zolta-$upstream && dpkg-buildpackage -us -uc -b" >"$work/build.log" 2>&1 ||
        { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage failed in $1"; }
    grep -E '^[0-9]+% tests passed' "$work/build.log" || true
}

step "dpkg-buildpackage -us -uc -b as a user who is not root"
build /build/first
changes="$root/build/first/zolta_${version}_amd64.changes"
[[ -f $changes ]] || fail "no $(basename "$changes")"
rm -rf "$out"
mkdir -p "$out"
for f in $(awk '/^Files:/{on=1; next} /^[^ ]/{on=0} on{print $5}' "$changes"); do
    cp "$root/build/first/$f" "$out/"
done
cp "$changes" "$out/"

step "lintian --fail-on error,warning $(basename "$changes")"
lintian --fail-on error,warning "$out/$(basename "$changes")" || fail "lintian found errors or warnings"
tags=$(lintian --display-info "$out/$(basename "$changes")" | grep -E '^[EWI]: .*hardening' || true)
[[ -z $tags ]] || fail "lintian's hardening tags: $tags"

step "hardening-check --nocfprotection /usr/games/zolta"
in_root dpkg-deb -x "/build/first/zolta_${version}_amd64.deb" /tmp/unpacked
in_root hardening-check --nocfprotection /tmp/unpacked/usr/games/zolta || fail "hardening-check failed"

if [[ ${REPRODUCIBLE:-1} == 1 ]]; then
    step "the second build, from a copy at another path checked out now"
    sleep 2 # other file times, whole seconds apart
    copy /build/second/copy
    build /build/second/copy
    for f in "$out"/*.deb; do
        cmp "$f" "$root/build/second/copy/$(basename "$f")" ||
            fail "$(basename "$f") differs between the two builds"
    done
    echo "reproducible: $(cd "$out" && ls -- *.deb | tr '\n' ' ')"
fi
step "build-deb: ok, in $out"
