#!/usr/bin/env bash
# appstream_test.sh BUILD_DIR: the AppStream metainfo of the saver (io.github.corvantis.Corvantis)
# and, where it is built, of the settings window (io.github.corvantis.Settings), as `cmake --install`
# lays them out: appstreamcli validate-tree accepts the tree (errors and warnings fail; infos, such
# as the saver having no menu entry to launch, do not), and each component's id names its icon in
# every hicolor size, and the window's id is also its menu entry's file name, that entry's icon, and
# the application id in the program. Where appstreamcli is not installed (Debian's package
# appstream), the test is skipped with one line (exit 77).
set -u
build=$1
command -v appstreamcli >/dev/null || { echo "skipped: appstreamcli is not installed (package appstream)"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

appstreamcli validate-tree --no-net "$work" >"$work/validate.log" 2>&1 || fail "appstreamcli: $(cat "$work/validate.log")"
ok "appstreamcli validate-tree accepts the installed metainfo: $(tail -n 1 "$work/validate.log")"

# field FILE XPATH-ish: the text of the first <TAG ...>text</TAG> in a metainfo file.
tag() { sed -n "s:.*<$2\\( [^>]*\\)\\{0,1\\}>\\([^<]*\\)</$2>.*:\\2:p" "$1" | head -n 1; }
components=(io.github.corvantis.Corvantis)
[ -x "$prefix/bin/corvantis-settings" ] && components+=(io.github.corvantis.Settings)
for id in "${components[@]}"; do
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  [ -f "$metainfo" ] || fail "no $metainfo"
  [ "$(tag "$metainfo" id)" = "$id" ] || fail "$metainfo holds the id $(tag "$metainfo" id)"
  [ "$(tag "$metainfo" icon)" = "$id" ] || fail "$id names the icon $(tag "$metainfo" icon)"
  for size in 16 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}x${size} icon $id"
  done
  ok "$id: metainfo, and its icon in every size"
done
if [ -x "$prefix/bin/corvantis-settings" ]; then
  id=io.github.corvantis.Settings
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  entry=$prefix/share/applications/$id.desktop
  [ "$(tag "$metainfo" launchable)" = "$id.desktop" ] || fail "$id launches $(tag "$metainfo" launchable)"
  [ -f "$entry" ] || fail "no menu entry $id.desktop"
  [ "$(sed -n 's/^Icon=//p' "$entry")" = "$id" ] || fail "the menu entry's icon is $(sed -n 's/^Icon=//p' "$entry")"
  grep -qaF "$id" "$prefix/bin/corvantis-settings" || fail "corvantis-settings holds no application id $id"
  ok "$id: the application id, its menu entry $id.desktop and that entry's icon name each other"
fi
