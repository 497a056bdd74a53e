#!/usr/bin/env bash
# install_tree_check.sh CMAKE BUILD_DIR: installs the build into a temporary prefix, checks the
# files of a desktop game are in their places, and starts the installed game headless from
# another working directory, where it must find its designer data under the prefix.
set -euo pipefail
cmake=$1 build=$2
tmp=$(realpath "$(mktemp -d)")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install tree: $*" >&2; exit 1; }
for f in bin/marrowind bin/savetool share/marrowind/data/settings.json share/marrowind/data/scenes/UIScene.json \
         share/marrowind/data/scenes/Alaska.json share/applications/marrowind.desktop \
         share/icons/hicolor/scalable/apps/marrowind.svg share/icons/hicolor/256x256/apps/marrowind.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
desktop="$prefix/share/applications/marrowind.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=marrowind' 'Icon=marrowind' 'Categories=Game;Simulation;'; do
  grep -qxF "$line" "$desktop" || fail "marrowind.desktop lacks '$line'"
done

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
if ! "$prefix/bin/marrowind" --headless --frames 30 --data-dir "$tmp/saves" >"$tmp/out.txt" 2>&1; then
  cat "$tmp/out.txt" >&2
  fail "the installed game did not run"
fi
grep -qF "designer data $prefix/share/marrowind/data" "$tmp/saves/marrowind.log" ||
  fail "the installed game did not read its data from the prefix: $(grep 'designer data' "$tmp/saves/marrowind.log")"
"$prefix/bin/marrowind" vehicle-test --vehicle 0 --throttle 1 --steer 0 --seconds 0.2 >/dev/null ||
  fail "vehicle-test did not find the installed data"
echo "install tree: ok"
