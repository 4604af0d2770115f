#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here=$(dirname "$0")
"$here/deps.sh"
"$here/build.sh"
cd "$here/../${GLEANER_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 300
