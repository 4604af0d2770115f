#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given
# arguments (for now the terminal front end, gleaner-cli).
set -euo pipefail
here=$(dirname "$0")
"$here/deps.sh"
"$here/build.sh" >&2
exec "$here/../${GLEANER_BUILD_DIR:-build}/src/cli/gleaner-cli" "${@:---help}"
