#!/usr/bin/env bash
# Builds the game in release mode and runs it headless. Without arguments it plays the shipped script (a new
# player's first level to its end, the reward, then the next level) in accelerated time, as a new player: with a
# data folder of its own, removed afterwards. Arguments go to the game.
source "$(dirname "$0")/lib/setup.sh"

# The set-up and the build report on standard error: standard output is the game's journal.
{
    tess_install_packages
    BUILD="$TESS_ROOT/build-release"
    tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTESS_BENCHMARKS=OFF
    cmake --build "$BUILD" -j "$(tess_jobs)" --target tessaroon
} >&2

if (($# == 0)); then
    # A stored consent or a played level would change what the script meets.
    XDG_DATA_HOME="$(mktemp -d)"
    export XDG_DATA_HOME
    trap 'rm -rf "$XDG_DATA_HOME"' EXIT
    # The first level takes about ten minutes of game time; the script ends ten seconds into the next one.
    set -- --input "$TESS_ROOT/content/scripts/play-first-level.txt" --frame-rate 0 --frames 45000
    "$BUILD/app/tessaroon/tessaroon" "$@"
    exit
fi
exec "$BUILD/app/tessaroon/tessaroon" "$@"
