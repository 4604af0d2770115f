#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
# "run.sh cli ARGS" starts the terminal front end instead; so does a
# machine without a display.
set -euo pipefail
here=$(dirname "$0")
build="$here/../${GLEANER_BUILD_DIR:-build}"
"$here/deps.sh"
"$here/build.sh" >&2
if [ "${1:-}" = "cli" ]; then
  shift
  exec "$build/src/cli/gleaner-cli" "${@:---help}"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting gleaner-cli instead of the desktop program." >&2
  exec "$build/src/cli/gleaner-cli" "${@:---help}"
fi
exec "$build/src/gui/gleaner" "$@"
