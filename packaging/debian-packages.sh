#!/bin/sh
# The Debian packages that `make` needs on the release this machine runs,
# separated by white space, chosen by asking the release's own package
# lists what it offers rather than by a list per release:
#   - the build, the tests, the game's fonts, the .deb and its check
#     (lintian), the same on every release;
#   - the SVG image plugin, which Debian 13 moved out of libqt6svg6 into
#     qt6-svg-plugins;
#   - the fuzz build's clang and libFuzzer with their sanitizer runtimes,
#     which Debian 13 moved into libclang-rt-N-dev.
#
#   debian-packages.sh           the packages
#   debian-packages.sh --clang   the version of clang the fuzz build uses
#
# Exits with status 2 when the package lists know no clang at all (a
# system whose lists were never fetched: run apt-get update first).
set -eu

export LC_ALL=C

# The oldest clang whose C++20 the rules and the command-line parser
# compile under with the release's libstdc++.
CLANG_OLDEST=15

# Whether the release has a package of this name to install.
offered() {
    apt-cache policy "$1" 2>/dev/null | grep -q '^ *Candidate: [^(]'
}

# The release's own clang (the version its `clang` package depends on), or
# when that is older than the oldest that will do, the oldest newer one it
# offers with libFuzzer.
clang_version() {
    default=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    [ -n "$default" ] || return 2
    if [ "$default" -ge "$CLANG_OLDEST" ] && offered "libfuzzer-$default-dev"; then
        echo "$default"
        return 0
    fi
    for version in $(apt-cache pkgnames clang- | sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -n); do
        if [ "$version" -ge "$CLANG_OLDEST" ] && offered "clang-$version" && offered "libfuzzer-$version-dev"; then
            echo "$version"
            return 0
        fi
    done
    return 2
}

version=$(clang_version) || {
    echo "debian-packages.sh: the package lists offer no clang with libFuzzer (run apt-get update)" >&2
    exit 2
}
if [ "${1:-}" = --clang ]; then
    echo "$version"
    exit 0
fi

# The build and its libraries (Qt Multimedia for the sounds, which plays
# them through the session's PulseAudio or PipeWire); the fonts the
# pictures and the tests draw with; the desktop files' and the manual
# page's checks; the .deb and lintian.
echo cmake ninja-build g++ pkg-config \
     qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev qt6-multimedia-dev libgl-dev \
     libgtest-dev libgmock-dev libbenchmark-dev \
     fonts-dejavu-core fonts-liberation2 \
     desktop-file-utils appstream groff-base gzip \
     dpkg-dev file lintian
# The X server and the tools of the tests that start one (a window manager,
# key presses, the keyboard's repeat rate, window pictures), the
# accessibility test's buses and AT-SPI reader, and the screen reader (Orca)
# with its speech server, settings store and the Polish locale's sources
# for the tests that play by ear; a sound server of the test's own, its
# recorder, and what the test that listens to the game analyses the
# recording with.
echo xvfb x11-utils xauth openbox xdotool x11-xserver-utils x11-apps \
     dbus at-spi2-core python3-pyatspi \
     orca speech-dispatcher dconf-gsettings-backend libglib2.0-bin locales \
     pulseaudio pulseaudio-utils python3-numpy
echo "clang-$version" "libfuzzer-$version-dev"
for optional in qt6-svg-plugins "libclang-rt-$version-dev"; do
    if offered "$optional"; then
        echo "$optional"
    fi
done
