#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into ./build-fuzz (or
# $GLEANER_FUZZ_DIR) and runs each for SECONDS (default 30) from its corpus
# in fuzz/corpus/. New inputs go to a scratch folder, so the corpora change
# only by hand. A finding stops the script; its input is kept in
# build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/${GLEANER_FUZZ_DIR:-build-fuzz}"
seconds=${1:-30}
shift || true

# Longest input per target: a soft.dat is 19808 bytes; pages need room.
declare -A max_len=(
  [fuzz_reply_decode]=16384 [fuzz_text_toolkit]=4096 [fuzz_settings]=20000
  [fuzz_ini]=4096 [fuzz_cookie_file]=4096 [fuzz_site_pages]=32768
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_reply_decode fuzz_text_toolkit fuzz_settings
                                      fuzz_ini fuzz_cookie_file fuzz_site_pages)

"$here/deps.sh"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLEANER_ASAN=ON -DGLEANER_FUZZ=ON -DGLEANER_BUILD_TESTS=OFF -DGLEANER_BUILD_GUI=OFF
cmake --build "$build" -j "$(nproc)" --target fuzz

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  scratch=$(mktemp -d)
  log="$build/findings/$target.log"
  echo "== $target, $seconds s"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$scratch" "$root/fuzz/corpus/$target" \
    > "$log" 2>&1 || status=$?
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "$target found a fault (exit $status); its input is in $build/findings/" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$log"
done
