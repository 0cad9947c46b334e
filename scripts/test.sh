#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# checks the formatting, and runs every test.
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

cd "$TESS_ROOT"
echo "== format check"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

BUILD="$TESS_ROOT/build-test"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DTESS_WERROR=ON -DTESS_SANITIZE=ON
echo "== build"
cmake --build "$BUILD" -j "$(tess_jobs)"

echo "== tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" -j "$(tess_jobs)" --output-on-failure --no-tests=error
