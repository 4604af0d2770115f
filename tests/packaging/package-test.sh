#!/usr/bin/env bash
# Makes the Debian package of a build folder and checks it as a fresh system
# meets it: what it installs, what it asks apt for, and that the programs it
# holds start.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/out/gleaner_*.deb)

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/gleaner usr/bin/gleaner-cli usr/share/applications/org.gleaner.Gleaner.desktop \
            usr/share/icons/hicolor/scalable/apps/org.gleaner.Gleaner.svg \
            usr/share/metainfo/org.gleaner.Gleaner.metainfo.xml; do
  grep -q " \./$file\$" <<<"$contents" || { echo "not in the package: /$file"; exit 1; }
done

# The libraries found by dpkg-shlibdeps and the browser's helper process.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libqt6webenginecore6 libqt6webenginecore6-bin libcurl4 libsqlite3-0; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || { echo "Depends lacks $package: $depends"; exit 1; }
done

# Started from a fresh home folder, as a new user starts them.
dpkg-deb -x "$deb" "$work/root"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
cd "$HOME"
sites=$("$work/root/usr/bin/gleaner-cli" sites)
grep -q $'^0\t' <<<"$sites" || { echo "gleaner-cli sites printed: $sites"; exit 1; }
# Still running after five seconds: the window started and waits for the user.
status=0
timeout 5 "$work/root/usr/bin/gleaner" >"$work/gleaner.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  echo "gleaner ended with status $status:"
  cat "$work/gleaner.log"
  exit 1
fi
[ -f "$XDG_CONFIG_HOME/gleaner/soft.dat" ] || { echo "gleaner wrote no settings in $XDG_CONFIG_HOME/gleaner"; exit 1; }
echo "$(basename "$deb"): $(wc -l <<<"$contents") entries, starts"
