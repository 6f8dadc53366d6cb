#!/bin/sh
# Runs a fuzz target over the corpus kept in the repository, then a fixed
# number of further runs from a fixed seed, and prints libFuzzer's summary.
# New inputs and any crashing input go to a scratch directory, never into
# the corpus.
# Usage: replay.sh <target> <corpus> <scratch> <runs> [libFuzzer option]...
target="$1"
corpus="$2"
scratch="$3"
runs="$4"
shift 4
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
exec "$target" -seed=1 -runs="$runs" -print_final_stats=1 -artifact_prefix="$scratch/" "$@" "$scratch" "$corpus"
