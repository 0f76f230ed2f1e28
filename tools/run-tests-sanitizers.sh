#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (g++) into build-asan/ and runs it.
#
#   bash tools/run-tests-sanitizers.sh            # build and run everything
#   ZV_ASAN_BUILD_DIR=/tmp/b bash tools/run-tests-sanitizers.sh -R Cdx
#
# Extra arguments go to ctest. Any ASan report (overflow, use after free,
# leak) or UBSan report (overflow of a signed integer, a shift too far, a
# bad cast...) ends the test that caused it, so the test fails.
#
# Leaks: LeakSanitizer stays on. Qt, fontconfig and the graphics libraries
# keep caches for the life of the process that they never free; those
# reports are suppressed by library in tools/lsan.supp, so a leak whose
# allocation comes from our own code still fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash tools/install-deps.sh

dir="${ZV_ASAN_BUILD_DIR:-build-asan}"
jobs="${ZV_JOBS:-$(nproc)}"

# The options reach the test discovery run during the build as well.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

flags="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
