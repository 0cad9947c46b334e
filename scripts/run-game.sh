#!/usr/bin/env bash
# Builds the game in release mode and runs it headless; extra arguments go to the game (default: --frames 600).
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

BUILD="$TESS_ROOT/build-release"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTESS_BENCHMARKS=OFF
cmake --build "$BUILD" -j "$(tess_jobs)" --target tessaroon

if (($# == 0)); then set -- --frames 600; fi
exec "$BUILD/app/tessaroon/tessaroon" "$@"
