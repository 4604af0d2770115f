#!/usr/bin/env bash
# Brings translations/*.ts up to date with the sources: new texts appear
# unfinished, texts gone from the sources are dropped. Translate the new
# ones (Qt Linguist, or by hand), then build.
#   scripts/update-translations.sh [OUTPUT_DIR]
# With OUTPUT_DIR the updated files are written there and translations/
# stays as it is (the completeness test uses this).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/translations}"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
if [ "$out" != "$root/translations" ]; then
  mkdir -p "$out"
  cp "$root"/translations/*.ts "$out"/
fi
common=(-silent -no-obsolete -locations none -tr-function-alias translate+=Translate)
# The window, the engine and the sites: Chinese sources, English translation.
"$lupdate" "${common[@]}" -source-language zh_CN -target-language en \
  "$root"/src/base "$root"/src/engine "$root"/src/sites "$root"/src/gui "$root"/src/browser \
  -ts "$out/gleaner_en.ts"
# gleaner-cli's own texts: English sources, Chinese translation.
"$lupdate" "${common[@]}" -source-language en -target-language zh_CN \
  "$root"/src/cli -ts "$out/gleaner_zh_CN.ts"
