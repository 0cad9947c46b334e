#!/usr/bin/env bash
# Builds the game in release mode and runs it headless. Without arguments it plays the shipped script (a new
# player's first level to its end, the reward, then the next level) in accelerated time; arguments go to the game.
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

BUILD="$TESS_ROOT/build-release"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTESS_BENCHMARKS=OFF
cmake --build "$BUILD" -j "$(tess_jobs)" --target tessaroon

if (($# == 0)); then
    # 72000 frames are 20 minutes of game time: far more than the script needs, so only a stuck wait reaches it.
    set -- --input "$TESS_ROOT/content/scripts/play-first-level.txt" --frame-rate 0 --frames 72000
fi
exec "$BUILD/app/tessaroon/tessaroon" "$@"
