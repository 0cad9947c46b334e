#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# checks the formatting, and runs every test.
source "$(dirname "$0")/lib/setup.sh"

tess_install_packages

cd "$TESS_ROOT"
echo "== format check"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

echo "== layering"
python3 scripts/check_layering_test.py
python3 scripts/check_layering.py

echo "== generated code"
# Regenerated into a scratch folder and compared file by file, so a stale, missing or extra header fails.
generated=ui/animator/generated
fresh="$(mktemp -d)"
python3 scripts/generate_animator_bindings.py --out "$fresh" >/dev/null
clang-format -i --style="file:$TESS_ROOT/.clang-format" "$fresh"/*.h
if ! diff -r -q "$fresh" "$generated"; then
    rm -rf "$fresh"
    echo "$generated is out of date with its table: run python3 scripts/generate_animator_bindings.py &&" \
        "clang-format -i $generated/*.h"
    exit 1
fi
rm -rf "$fresh"

echo "== naming"
# Private data members end in an underscore; clang-tidy reads the compile commands of a configure-only tree.
TIDY_BUILD="$TESS_ROOT/build-tidy"
tess_configure "$TIDY_BUILD" -DCMAKE_BUILD_TYPE=Debug -DTESS_PCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
tidy_log="$(mktemp)"
if ! run-clang-tidy -p "$TIDY_BUILD" -j "$(tess_jobs)" -quiet \
    -header-filter="^$TESS_ROOT/(platform|framework|contracts|data|carving|gameplay|ui|screens|levels|services|ads|template|app|bench)/" \
    >"$tidy_log" 2>&1; then
    grep -A3 "error:" "$tidy_log" | head -n 60
    rm -f "$tidy_log"
    echo "a private data member does not end in an underscore (.clang-tidy)"
    exit 1
fi
rm -f "$tidy_log"

BUILD="$TESS_ROOT/build-test"
tess_configure "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DTESS_WERROR=ON -DTESS_SANITIZE=ON
echo "== build"
cmake --build "$BUILD" -j "$(tess_jobs)"

echo "== tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" -j "$(tess_jobs)" --output-on-failure --no-tests=error

# Every reader of outside data has a fuzz target under */fuzz/; each runs briefly from its seed corpora.
mapfile -t fuzz_sources < <(git ls-files '*/fuzz/*_fuzz.cpp')
if ((${#fuzz_sources[@]} > 0)); then
    echo "== fuzz"
    FUZZ_BUILD="$TESS_ROOT/build-fuzz"
    CC=clang CXX=clang++ tess_configure "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_FUZZ=ON
    cmake --build "$FUZZ_BUILD" -j "$(tess_jobs)"
    for src in "${fuzz_sources[@]}"; do
        name="$(basename "$src" .cpp)"
        binary="$(find "$FUZZ_BUILD" -type f -name "$name" -perm -u+x | head -n 1)"
        work="$(mktemp -d)"
        seeds=()
        for dir in "$(dirname "$src")"/corpus*; do
            [[ -d "$dir" ]] && seeds+=("$dir")
        done
        echo "-- $name"
        log="$work.log"
        if "$binary" -max_total_time="${TESS_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=1 \
            "$work" "${seeds[@]}" >"$log" 2>&1; then
            tail -n 8 "$log"
        else
            tail -n 80 "$log"
            echo "fuzz target $name failed"
            exit 1
        fi
        rm -rf "$work" "$log"
    done
fi
