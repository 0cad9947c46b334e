#!/usr/bin/env bash
# Builds the platform, framework and carving tests under ThreadSanitizer, the job system on plain threads
# (TESS_TSAN), and runs the tests that use threads: the job system, the carving jobs, the web client and the web
# services. Not part of scripts/test.sh: the build is a third one, and slow.
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

cd "$TESS_ROOT"
BUILD="$TESS_ROOT/build-tsan"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_TSAN=ON -DTESS_BENCHMARKS=OFF
echo "== build"
cmake --build "$BUILD" -j "$(tess_jobs)" --target platform_tests framework_tests carving_tests carving_baker

echo "== tests"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$BUILD" -j "$(tess_jobs)" --output-on-failure --no-tests=error \
    -R '^(EngineJobs|Carving|HttpClient|HttpTextDecoding|ReachabilityOfTheEngine|FrameworkWeb|FrameworkInternet)'
