#!/bin/sh
# Starts the game with no display at all, then with a display that does not
# answer; both times it must print one line naming the problem and exit 1.
game="$1"
fail=0
check() {
    what="$1"; shift
    out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$game" 2>&1)
    rc=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    if [ "$rc" != 1 ] || [ "$lines" != 1 ] || ! printf '%s' "$out" | grep -q 'brak ekranu X ani Wayland'; then
        echo "FAIL ($what): exit $rc, output:"; printf '%s\n' "$out"; fail=1
    else
        echo "ok ($what): $out"
    fi
}
check "no DISPLAY" env -u DISPLAY
check "DISPLAY that does not answer" env DISPLAY=:97531
exit $fail
