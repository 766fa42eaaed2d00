#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what arrived: exactly the expected files,
# icons of the size their folder names, a desktop entry whose program and icon are there, and a
# MIME database rebuilt with the kit file type in it.
#   install_test.sh <cmake> <build folder> <expected file list>
set -euo pipefail
cmake=$1
build=$2
expected=$3

# Nothing here needs to survive a power cut; fsync per file makes the MIME database slow to build.
export PKGSYSTEM_ENABLE_FSYNC=0
work=$(mktemp -d /tmp/zb6-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

fail=0
# The MIME database files the install rebuilt are shared-mime-info's; only our package is ours.
(cd "$prefix" && find . \( -type f -o -type l \)) | sed 's|^\./||' |
  awk '!/^share\/mime\// || /^share\/mime\/packages\//' | LC_ALL=C sort >"$work/installed.txt"
if ! diff -u <(LC_ALL=C sort "$expected") "$work/installed.txt"; then
  echo "FAIL: the installed files differ from the expected list (- expected, + installed)" >&2
  fail=1
else
  echo "ok: the $(wc -l <"$expected") expected files, nothing else"
fi

[[ -x $prefix/bin/ZB6_editor ]] || { echo "FAIL: bin/ZB6_editor is not executable" >&2; fail=1; }

for icon in "$prefix"/share/icons/hicolor/*/apps/*.png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  size=$(identify -format '%wx%h' "$icon")
  [[ $size == "$folder" ]] || { echo "FAIL: $icon is $size" >&2; fail=1; }
done

entry=$prefix/share/applications/org.zb6edit.ZB6edit.desktop
exec_line=$(grep '^Exec=' "$entry" || true)
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[[ $exec_line == "Exec=ZB6_editor %f" ]] || { echo "FAIL: '$exec_line'" >&2; fail=1; }
[[ -n $program && -x $prefix/bin/$program ]] ||
  { echo "FAIL: the entry's program '$program' is not in bin/" >&2; fail=1; }
[[ -n $icon_name && -f $prefix/share/icons/hicolor/48x48/apps/$icon_name.png ]] ||
  { echo "FAIL: no 48x48 icon named '$icon_name'" >&2; fail=1; }

if [[ ! -f $prefix/share/mime/text/x-zb6edit-kit.xml ]]; then
  echo "FAIL: the install did not rebuild the MIME database with the kit file type" >&2
  cat "$work/install.log" >&2
  fail=1
fi
exit $fail
