#!/usr/bin/env bash
# Fails when a text a person reads has no translation: lupdate brings a
# temporary copy of translations/ up to date with the sources, and nothing
# in it may be left unfinished.
#   complete.sh LUPDATE
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
LUPDATE="$1" "$root/scripts/update-translations.sh" "$out"
if grep -q 'type="unfinished"' "$out"/*.ts; then
  echo "Texts without a translation (run scripts/update-translations.sh and translate them):"
  grep -B2 'type="unfinished"' "$out"/*.ts | grep -o '<source>.*' || true
  exit 1
fi
echo "every text has its translation"
