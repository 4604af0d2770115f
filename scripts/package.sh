#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package in ./build
# (or $GLEANER_BUILD_DIR); prints the package's path.
set -euo pipefail
here=$(dirname "$0")
"$here/deps.sh"
"$here/build.sh"
cd "$here/../${GLEANER_BUILD_DIR:-build}"
cpack -G DEB
ls -1 "$PWD"/gleaner_*.deb
