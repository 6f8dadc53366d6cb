#!/bin/sh
# Runs `make <target>` of this project on a fresh Debian release, as a new
# player of that release would: in a root of the release made with
# Debian's own tool (mmdebstrap) from the Debian archive, with the project
# cloned into it.  The root is made once and used again while it is there
# (with the packages `make` installed into it since); a machine without it
# makes it anew.  The clone follows this checkout's HEAD (what is
# committed), and its build trees are kept between runs, so a second run
# builds only what changed.
#
#   root.sh SUITE DIRECTORY [TARGET...]
#
# SUITE is the release's code name (trixie), DIRECTORY where its root lives;
# the targets default to `test`.  Needs root (the root is a chroot entered
# in mount, PID and network namespaces of its own, which end with the run).
#
# The first step (make deps: the packages the release offers for the build
# and the tests) runs with the machine's network; every further step runs
# in a network namespace with only a loopback of its own, so that the
# tests' X servers, buses and speech servers, on abstract sockets, meet
# nothing of the machine's and nothing of a run beside them.
set -eu

suite=$1
dir=$2
shift 2
[ $# -gt 0 ] || set -- test

here=$(cd "$(dirname "$0")/../.." && pwd)
root=$dir/root
project=/root/kranolit
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

if [ "$(id -u)" != 0 ]; then
    echo "root.sh: entering a release's root needs root; run it as root (sudo make ...)" >&2
    exit 1
fi
for tool in mmdebstrap unshare chroot git ip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "root.sh: $tool is missing (Debian: apt-get install mmdebstrap util-linux coreutils git iproute2)" >&2
        exit 1
    fi
done

elapsed() {
    echo "== $1: $(( $(date +%s) - $2 )) s"
}

# The root: the release's standard system (required and important
# packages) with git and make, as a player who cloned the project has.
if [ ! -x "$root/usr/bin/make" ] || [ ! -x "$root/usr/bin/git" ]; then
    started=$(date +%s)
    echo "== Making a fresh $suite root in $root"
    rm -rf "$root"
    mkdir -p "$dir"
    mmdebstrap --quiet --include=git,make,ca-certificates "$suite" "$root.new" \
        "deb $mirror $suite main" \
        "deb $mirror $suite-updates main" \
        "deb $security $suite-security main"
    mv "$root.new" "$root"
    elapsed "the $suite root made" "$started"
fi

# The project, as committed.
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]; then
    echo "root.sh: note: the checkout has changes that are not committed; the $suite root tests HEAD" >&2
fi
if [ ! -d "$root$project/.git" ]; then
    git clone --quiet --no-local "$here" "$root$project"
else
    git -C "$root$project" fetch --quiet "$here" HEAD
    git -C "$root$project" checkout --quiet --force --detach FETCH_HEAD
    git -C "$root$project" clean --quiet -fdx -e '/build*/'
fi
echo "== $suite root: $(cat "$root/etc/debian_version"), project at $(git -C "$root$project" rev-parse --short HEAD)"

# Runs the command in the root, in namespaces of its own that end with it:
# the system's file systems mounted for it, a /tmp and a /run of its own,
# and, `isolated`, a network of its own (the loopback only) where `shared`
# keeps the machine's.
in_root() {
    network=$1
    shift
    if [ "$network" = isolated ]; then
        set -- --net "$@"
    fi
    unshare --mount --pid --fork --kill-child "$@"
}

# What the namespaces' first process does: mounts, then the command in the
# root with a clean environment, in the locale a Debian system has when the
# installer was given none (Qt 6.8 warns under the plain C locale).
enter() {
    cat <<'SCRIPT'
root=$1
shift
mount --make-rprivate /
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
ip link set lo up 2>/dev/null || true
exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
SCRIPT
}

started=$(date +%s)
in_root shared sh -eu -c "$(enter)" enter "$root" make -C "$project" deps
elapsed "the packages for $suite" "$started"

status=0
for target in "$@"; do
    started=$(date +%s)
    in_root isolated sh -eu -c "$(enter)" enter "$root" make -C "$project" "$target" || status=$?
    elapsed "make $target on $suite" "$started"
done
exit "$status"
