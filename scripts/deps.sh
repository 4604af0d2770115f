#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ca-certificates ccache
  qt6-base-dev qt6-webengine-dev libcurl4-openssl-dev zlib1g-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libssl-dev libgtest-dev libgmock-dev
  aria2 libsqlite3-dev libsecret-1-dev dbus-daemon
  clang-14 libclang-rt-14-dev
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
