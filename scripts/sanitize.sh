#!/usr/bin/env bash
# Installs what is missing, builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan (or $GLEANER_ASAN_DIR), and
# runs every test. A memory error, a leak or undefined behaviour fails the
# test that meets it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=${GLEANER_ASAN_DIR:-build-asan}
"$here/deps.sh"
GLEANER_BUILD_DIR=$build_dir "$here/build.sh" -DGLEANER_ASAN=ON

# libcurl is built without frame pointers: only the slow unwinder sees past
# it to the project's frames, which the leak suppressions name.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Suppression statistics would land in the JSON progress on standard error.
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
cd "$here/../$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
