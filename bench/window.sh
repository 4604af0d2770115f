#!/usr/bin/env bash
# The desktop window's fill time and memory at 1,000, 5,000 and 20,000
# albums, in the list and the covers view, under Xvfb. Installs xvfb when
# missing and builds into $GLEANER_BUILD_DIR (./build by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${GLEANER_BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir=$root/$build_dir

if ! command -v xvfb-run >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends xvfb xauth >&2
fi
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build "$build_dir" -j2 --target gleaner_window_bench >&2

printf 'albums\tview\tfill ms\tRSS before MB\tRSS after MB\tpeak MB\tcovers kept\n'
for view in list covers; do
  for n in ${SIZES:-1000 5000 20000}; do
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/tests/gleaner_window_bench" "$n" "$view"
  done
done
