#!/usr/bin/env bash
# Download benchmark: installs what is missing, builds gleaner-cli and the loopback server,
# then times gleaner-cli, wget2, curl --parallel and aria2c on the same picture lists and prints a table.
# Arguments go to bench/bench.py: scenarios (a b c by default; d is the 3 GiB memory run
# of gleaner-cli; s is one picture), --runs N, --baseline-cli PATH, --tools LIST and
# --system-ca (trust the system bundle plus the bench CA, as on a real machine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${GLEANER_BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir=$root/$build_dir

packages=(wget2 aria2 curl openssl python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

"$root/scripts/deps.sh" >&2
"$root/scripts/build.sh" >&2
cmake -S "$root/bench/server" -B "$build_dir/bench-server" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build_dir/bench-server" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -B "$root/bench/bench.py" --cli "$build_dir/src/cli/gleaner-cli" \
  --server "$build_dir/bench-server/bench-server" --work "$work" "$@"
