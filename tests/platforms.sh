#!/bin/sh
# Starts the real game on the platforms a player can name: Qt's options
# reach Qt, a platform that cannot be had gives way to the X display with
# one line saying so, and when nothing can start the one line names what
# was tried, with exit status 1.  Starts its own X server (Xvfb).
# Usage: platforms.sh <kranolit>
game="$1"
scratch=$(mktemp -d) || exit 1
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail=0
# In the sanitizer build: the X keyboard library hands strndup a name that
# is not ended within its length, which the strict check of strndup's
# argument reads past (a fault of the check, not of the library).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
export ASAN_OPTIONS

# A display number no other X server uses.
number=$(( ($$ % 400) + 200 ))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xpid=$!
tries=0
until xdpyinfo -display ":$number" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xpid" 2>/dev/null; then
        echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1
    fi
    sleep 0.1
done
display=":$number"
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"

report() {
    echo "FAIL ($*): exit $rc"
    echo "--- standard error:"; cat "$scratch/err"
    fail=1
}

# started WHAT LINE -- ENVIRONMENT... -- ARGUMENT...: the game opens its main
# window on the X display (or, for "offscreen", stays running), and its
# standard error holds LINE (or, when LINE is empty, no line of ours).
started() {
    what="$1"; line="$2"; shift 3
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" "$@" 2>"$scratch/err" &
    pid=$!
    shown=no
    tries=0
    while [ "$tries" -lt 100 ] && kill -0 "$pid" 2>/dev/null; do
        if xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Kranolit"'; then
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
# line on standard error (its only line of ours) holding LINE.
refused() {
    what="$1"; line="$2"; shift 2
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" env "$@" 2>"$scratch/err"
    rc=$?
    if [ "$rc" != 1 ] || [ "$(grep -c '^kranolit:' "$scratch/err")" != 1 ] ||
        ! tail -n 1 "$scratch/err" | grep -qF -- "$line"; then
        report "$what"
    else
        printf 'ok (%s): %s\n' "$what" "$(tail -n 1 "$scratch/err")"
    fi
}

noplugin="nie ma wtyczki platformy Qt"
onx="gra działa na ekranie X '$display' (xcb)"

started "X11" "" -- env DISPLAY="$display" "$game" --seed 5
started "-platform xcb with Qt's options" "" -- env -u DISPLAY "$game" -platform xcb -display "$display" -style fusion --seed 5 -reverse
started "offscreen" "" -- env -u DISPLAY "$game" -platform offscreen --level 2
started "QT_QPA_PLATFORM misspelt" "$noplugin 'waylnd' - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=waylnd "$game"
started "-platform misspelt" "$noplugin 'bogus' - $onx" -- env DISPLAY="$display" "$game" -platform bogus
started "-platform over QT_QPA_PLATFORM" "$noplugin 'bogus' - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=offscreen "$game" -platform bogus
started "wayland without a compositor" "nie można połączyć się z serwerem Wayland przez gniazdo '$runtime/wayland-0' - $onx" -- env DISPLAY="$display" QT_QPA_PLATFORM=wayland "$game"
started "-display names the X display" "$noplugin 'bogus' - $onx" -- env DISPLAY=:1999 "$game" -display "$display" -platform bogus

refused "an X display that does not answer" "nie można uruchomić gry: nie można otworzyć ekranu X ':1999' (DISPLAY)" DISPLAY=:1999 "$game"
refused "-display that does not answer" "nie można otworzyć ekranu X ':1999' (opcja -display)" DISPLAY="$display" "$game" -display :1999
refused "a platform that does not exist, no X display" "nie można uruchomić gry: $noplugin 'bogus'" -u DISPLAY "$game" -platform bogus
refused "wayland and an X display, neither there" "nie można uruchomić gry: nie można połączyć się z serwerem Wayland przez gniazdo '$runtime/wayland-0'; nie można otworzyć ekranu X ':1999' (DISPLAY)" DISPLAY=:1999 QT_QPA_PLATFORM=wayland "$game"
exit $fail
