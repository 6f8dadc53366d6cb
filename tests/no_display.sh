#!/bin/sh
# Starts the game with no display at all: one line naming the problem, exit
# 1.  Then with an X display that does not answer: the last line names that
# display, and nothing claims that no display is set.
game="$1"
fail=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" 2>&1)
rc=$?
lines=$(printf '%s\n' "$out" | wc -l)
if [ "$rc" != 1 ] || [ "$lines" != 1 ] || ! printf '%s' "$out" | grep -q 'brak ekranu X ani Wayland'; then
    echo "FAIL (no DISPLAY): exit $rc, output:"; printf '%s\n' "$out"; fail=1
else
    echo "ok (no DISPLAY): $out"
fi

out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97531 "$game" 2>&1)
rc=$?
last=$(printf '%s\n' "$out" | tail -n 1)
if [ "$rc" != 1 ] || [ "$last" != "kranolit: nie można uruchomić gry: nie można otworzyć ekranu X ':97531' (DISPLAY)" ] ||
    printf '%s' "$out" | grep -q 'brak ekranu'; then
    echo "FAIL (DISPLAY that does not answer): exit $rc, output:"; printf '%s\n' "$out"; fail=1
else
    echo "ok (DISPLAY that does not answer): $last"
fi
exit $fail
