#!/bin/sh
# Runs the game with options and no display at all: help and version are
# printed and exit 0, a bad option or value is named in one line on standard
# error with status 2, and good options still meet the missing display.
# Usage: command_line.sh <kranolit> <version of the build>
game="$1"
version="$2"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
fail=0

# run ARGUMENT...: runs the game without any display variable; sets rc and
# leaves its output in $scratch/out and $scratch/err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" "$@" >"$scratch/out" 2>"$scratch/err"
    rc=$?
}

report() {
    echo "FAIL ($*): exit $rc"
    echo "--- standard output:"; cat "$scratch/out"
    echo "--- standard error:"; cat "$scratch/err"
    fail=1
}

# printed TEXT ARGUMENT...: the arguments print a text holding TEXT on
# standard output, nothing on standard error, and exit with status 0.
printed() {
    text="$1"; shift
    run "$@"
    if [ "$rc" != 0 ] || [ -s "$scratch/err" ] || ! grep -qF -- "$text" "$scratch/out"; then
        report "$@"
    else
        printf 'ok (%s): %s\n' "$*" "$(head -n 1 "$scratch/out")"
    fi
}

# refused NAMED ARGUMENT...: the arguments exit with status 2, print nothing
# on standard output and exactly one line on standard error, naming NAMED.
refused() {
    named="$1"; shift
    run "$@"
    if [ "$rc" != 2 ] || [ -s "$scratch/out" ] || [ "$(wc -l <"$scratch/err")" != 1 ] ||
        ! grep -qF -- "$named" "$scratch/err"; then
        report "$@"
    else
        printf 'ok (%s): %s\n' "$*" "$(cat "$scratch/err")"
    fi
}

printed "Użycie: kranolit [OPCJA]..." --help
printed "--level=POZIOM" -h
printed "kranolit $version" --version
printed "kranolit $version" -v

refused "'--bogus'" --bogus
refused "'-x'" -x
refused "'-1'" --seed -1
refused "'4294967296'" --seed 4294967296
refused "'12x'" --seed=12x
refused "''" --seed=
refused "'--seed'" --seed
refused "'4'" --level 4
refused "'3'" --pace 3
refused "'Średnio'" --level Średnio
refused "'a\\nb'" --level "a
b"
refused "'--help'" --help=1
refused "'plansza'" plansza
refused "'--bogus'" --help --bogus

# Help that cannot be written fails, and the write error says so.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" --help >/dev/full 2>"$scratch/err"
rc=$?
if [ "$rc" != 1 ] || ! grep -q 'błąd zapisu' "$scratch/err"; then
    report "--help >/dev/full"
else
    printf 'ok (--help >/dev/full): %s\n' "$(cat "$scratch/err")"
fi

# Good options get as far as the display, which is missing.
for options in "--seed 42 --level ekspert" "--seed=0 --level=średniozaawansowany" "--level=1 --"; do
    # shellcheck disable=SC2086 # the options are split on purpose
    run $options
    if [ "$rc" != 1 ] || [ -s "$scratch/out" ] || [ "$(wc -l <"$scratch/err")" != 1 ] ||
        ! grep -q 'brak ekranu X ani Wayland' "$scratch/err"; then
        report "$options"
    else
        printf 'ok (%s): %s\n' "$options" "$(cat "$scratch/err")"
    fi
done
exit $fail
