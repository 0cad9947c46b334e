#!/usr/bin/env bash
# Builds the game in release mode and runs it headless. Without arguments it plays the shipped script (a new
# player's first level to its end, the reward, then the next level) in accelerated time; arguments go to the game.
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

BUILD="$TESS_ROOT/build-release"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTESS_BENCHMARKS=OFF
cmake --build "$BUILD" -j "$(tess_jobs)" --target tessaroon

if (($# == 0)); then
    # Ten seconds of game time: the loading screen, the start-up chain and the consent popup a new player meets.
    set -- --frame-rate 0 --frames 600
fi
exec "$BUILD/app/tessaroon/tessaroon" "$@"
