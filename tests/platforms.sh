#!/bin/sh
# Starts the real game on the platforms a player can name: Qt's options
# reach Qt, a platform that cannot be had gives way to the X display with
# one line saying so, and when nothing can start the last line on standard
# error (the only one of ours, after Qt's own) says what failed, with exit
# status 1.  Starts its own X server (Xvfb), and a Wayland compositor
# (weston, headless) when weston and Qt's Wayland plugin are installed.
# Usage: platforms.sh <kranolit> <Qt's qtpaths>
# The test's X server and compositor live in namespaces of their own: a
# fresh /tmp for their locks and sockets, a network namespace for the X
# server's abstract socket.  Another X server starting at the same moment
# with -displayfd tries every display number in use, and a connection to
# the server it tries can fail then; here none can reach ours.  Where user
# namespaces are not allowed, or where the test or the game lies under
# /tmp (which the fresh one would hide), the test runs beside the others.
under_tmp() {
    case "$(readlink -f "$1")" in /tmp/*) return 0 ;; *) return 1 ;; esac
}
if [ -z "$KRANOLIT_OWN_NAMESPACES" ] && ! under_tmp "$0" && ! under_tmp "$1" && ! under_tmp "$2" &&
    unshare --user --map-root-user --mount --net true 2>/dev/null; then
    exec env KRANOLIT_OWN_NAMESPACES=1 unshare --user --map-root-user --mount --net \
        sh -c 'mount -t tmpfs tmpfs /tmp && exec sh "$0" "$@"' "$0" "$@"
fi
game="$1"
platforms="$("$2" --query QT_INSTALL_PLUGINS)/platforms"
scratch=$(mktemp -d) || exit 1
xpid=""
wpid=""
fail=0
# Each server in a process group of its own (setsid), ended with all it
# started; Xvfb's lock and socket go with it when it ends on SIGTERM.
stop() {
    [ -n "$1" ] || return 0
    kill -TERM "-$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    if [ "$fail" != 0 ]; then
        echo "--- the X server's log:"; cat "$scratch/xvfb.log"
        [ -f "$scratch/weston.log" ] && { echo "--- the Wayland compositor's log:"; cat "$scratch/weston.log"; }
    fi
    stop "$wpid"
    stop "$xpid"
    rm -rf "$scratch"
}
trap cleanup EXIT
# In the sanitizer build: the X keyboard library hands strndup a name that
# is not ended within its length, which the strict check of strndup's
# argument reads past (a fault of the check, not of the library).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
export ASAN_OPTIONS

# Xvfb picks a free display itself and writes its number once it takes
# connections.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xpid=$!
tries=0
until grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$xpid" 2>/dev/null; then
        echo "FAIL: Xvfb did not start"; fail=1; exit 1
    fi
    sleep 0.1
done
display=":$(cat "$scratch/display")"
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"

report() {
    echo "FAIL ($*): exit $rc"
    echo "--- standard error:"; cat "$scratch/err"
    fail=1
}

# started WHAT LINE -- ENVIRONMENT... -- ARGUMENT...: the game opens its main
# window on the X display (or, for "offscreen", stays running; for
# "wayland", asks the compositor for its window), and its standard error
# holds LINE (or, when LINE is empty, no line of ours).
started() {
    what="$1"; line="$2"; shift 3
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" "$@" 2>"$scratch/err" &
    pid=$!
    shown=no
    tries=0
    while [ "$tries" -lt 100 ] && kill -0 "$pid" 2>/dev/null; do
        if [ "$what" = wayland ]; then
            grep -q 'set_title("Kranolit")' "$scratch/err" && { shown=yes; break; }
        elif xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Kranolit"'; then
            shown=yes; break
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    running=no
    kill -0 "$pid" 2>/dev/null && running=yes
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rc=running
    case "$what" in
        offscreen) ok=$running ;;
        *) ok=$shown ;;
    esac
    ours=$(grep -c '^kranolit:' "$scratch/err")
    if [ "$ok" != yes ]; then
        report "$what"
    elif [ -z "$line" ] && [ "$ours" != 0 ]; then
        report "$what"
    elif [ -n "$line" ] && { [ "$ours" != 1 ] || ! grep -qF -- "$line" "$scratch/err"; }; then
        report "$what"
    else
        printf 'ok (%s): %s\n' "$what" "$(grep '^kranolit:' "$scratch/err")"
    fi
}

# refused WHAT LINE ENVIRONMENT...: the game exits with status 1, its last
# line on standard error (its only line of ours) holding LINE.  When WHAT
# ends in "after Qt", Qt's own lines come before it.
refused() {
    what="$1"; line="$2"; shift 2
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" env "$@" 2>"$scratch/err"
    rc=$?
    if [ "$rc" != 1 ] || [ "$(grep -c '^kranolit:' "$scratch/err")" != 1 ] ||
        ! tail -n 1 "$scratch/err" | grep -qF -- "$line"; then
        report "$what"
    elif [ "${what%after Qt}" != "$what" ] && ! grep -qv '^kranolit:' "$scratch/err"; then
        report "$what"
    else
        printf 'ok (%s): %s\n' "$what" "$(tail -n 1 "$scratch/err")"
    fi
}

noplugin="nie ma wtyczki platformy Qt"
onx="gra działa na ekranie X '$display' (xcb)"
# What keeps the game from Wayland here: the missing plugin, or the socket
# no compositor listens on.
nowayland="nie można połączyć się z serwerem Wayland przez gniazdo '$runtime/wayland-0'"
waylandplugin=no
if ls "$platforms"/libqwayland-*.so >/dev/null 2>&1; then
    waylandplugin=yes
else
    nowayland="$noplugin 'wayland' (daje ją pakiet Debiana qt6-wayland)"
fi

started "X11" "" -- env DISPLAY="$display" "$game" --seed 5
started "-platform xcb with Qt's options" "" -- env -u DISPLAY "$game" -platform xcb -display "$display" -style fusion --seed 5 -reverse
started "offscreen" "" -- env -u DISPLAY "$game" -platform offscreen --level 2
started "QT_QPA_PLATFORM misspelt" "$noplugin 'waylnd' - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=waylnd "$game"
started "-platform misspelt" "$noplugin 'bogus' - $onx" -- env DISPLAY="$display" "$game" -platform bogus
started "-platform over QT_QPA_PLATFORM" "$noplugin 'bogus' - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=offscreen "$game" -platform bogus
started "wayland without a compositor" "$nowayland - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=wayland "$game"
started "-display names the X display" "$noplugin 'bogus' - $onx" -- env DISPLAY=:1999 "$game" -display "$display" -platform bogus
started "an empty -platform names none" "" -- env DISPLAY="$display" "$game" -platform ''
started "an empty -display names none" "" -- env DISPLAY="$display" "$game" -display ''

refused "an X display that does not answer" "nie można uruchomić gry: nie można otworzyć ekranu X ':1999' (DISPLAY)" DISPLAY=:1999 "$game"
refused "-display that does not answer" "nie można otworzyć ekranu X ':1999' (opcja -display)" DISPLAY="$display" "$game" -display :1999
refused "a platform that does not exist, no X display" "nie można uruchomić gry: $noplugin 'bogus'" -u DISPLAY "$game" -platform bogus
refused "wayland and an X display, neither there" "nie można uruchomić gry: $nowayland; nie można otworzyć ekranu X ':1999' (DISPLAY)" DISPLAY=:1999 QT_QPA_PLATFORM=wayland "$game"
refused "-platform naming no plugin" "nie można uruchomić gry: opcja -platform ';' nie nazywa żadnej wtyczki platformy Qt" DISPLAY="$display" "$game" -platform ';'
# Platforms that start and then cannot take the game: the X display after
# them is never tried, and the line says so.
refused "eglfs without a graphics device, after Qt" "nie można uruchomić gry: platforma Qt 'eglfs' przerwała start błędem krytycznym (powyżej); ekranu X '$display' nie próbowano" DISPLAY="$display" "$game" -platform eglfs
refused "linuxfb without a frame buffer, after Qt" "nie można uruchomić gry: platforma Qt 'linuxfb' nie ma żadnego ekranu; ekranu X '$display' nie próbowano" DISPLAY="$display" "$game" -platform "linuxfb:fb=$scratch/fb0"
# Wayland named with neither WAYLAND_DISPLAY nor an X display: the game
# tries "wayland-0" in XDG_RUNTIME_DIR, as Wayland clients do.
refused "wayland-0 with no compositor" "nie można uruchomić gry: $nowayland" -u DISPLAY "$game" -platform wayland

# The same under a compositor listening on "wayland-0".
if [ "$waylandplugin" = no ]; then
    echo "skipped (wayland-0 with a compositor): Qt's Wayland plugin is not installed (Debian: qt6-wayland)"
elif ! command -v weston >/dev/null 2>&1; then
    echo "skipped (wayland-0 with a compositor): weston is not installed"
else
    # The kiosk shell and no input method: a compositor that starts no
    # clients of its own, which would outlive it.
    printf '[input-method]\npath=\n' >"$scratch/weston.ini"
    XDG_RUNTIME_DIR="$runtime" setsid weston --backend=headless-backend.so --shell=kiosk-shell.so \
        --config="$scratch/weston.ini" --socket=wayland-0 --idle-time=0 --log="$scratch/weston.log" >/dev/null 2>&1 &
    wpid=$!
    tries=0
    until [ -S "$runtime/wayland-0" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$wpid" 2>/dev/null; then
            echo "FAIL: weston did not start"; fail=1; exit 1
        fi
        sleep 0.1
    done
    # libwayland's record of the requests shows the window's title.
    started wayland "" -- env -u DISPLAY WAYLAND_DEBUG=client "$game" -platform wayland
fi
exit $fail
