#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, moves it, and checks what a
# desktop and a packager rely on: the files in their places, the desktop
# entry's icon and the metadata's launchable naming installed files, the
# validators' verdicts (each skipped when not installed), and the moved
# tool still finding its demo data.
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mv "$work/first" "$work/moved"
root=$work/moved
id=io.github.zandrel.Zandrel
for f in bin/zandrel bin/zandrel-tool share/zandrel/zvelta.grp share/zandrel/brom.rts \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man6/zandrel.6.gz share/man/man1/zandrel-tool.1.gz \
         share/bash-completion/completions/zandrel share/bash-completion/completions/zandrel-tool \
         share/doc/zandrel/copyright share/doc/zandrel/changelog.gz; do
  [ -s "$root/$f" ] || fail "$f was not installed"
done
for size in 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -s "$icon" ] || { fail "no ${size}x$size icon"; continue; }
  # The PNG header's width and height.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x$size" ] || fail "the ${size}x$size icon is $dims"
done
desktop=$root/share/applications/$id.desktop
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -e "$root/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon names no installed icon"
launch=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$root/share/metainfo/$id.metainfo.xml")
[ -e "$root/share/applications/$launch" ] || fail "the metadata launches '$launch', which is not installed"
gzip -t "$root/share/man/man6/zandrel.6.gz" || fail "the man page is not gzipped"

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  echo "desktop-file-validate not installed: not run"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" 2>&1) || fail "appstreamcli: $out"
else
  echo "appstreamcli not installed: not run"
fi

out=$(cd "$work" && "$root/bin/zandrel-tool" grp list 2>&1) && grep -q 'e1l1\.map' <<<"$out" ||
  fail "the moved zandrel-tool did not find its demo data: $out"
[ $failed -eq 0 ] && echo "the installed tree is complete"
exit $failed
