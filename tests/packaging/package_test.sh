#!/usr/bin/env bash
# Builds the Debian package with cpack into a temporary folder and inspects it: its control
# fields (name, version, section, the libraries it depends on) and its files (the expected list
# under /usr, the program executable, everything owned by root).
#   package_test.sh <cpack> <build folder> <expected file list> <version>
set -euo pipefail
cpack=$1
build=$2
expected=$3
version=$4

work=$(mktemp -d /tmp/zb6-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
debs=("$work"/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one .deb, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
check() {  # check <description> <actual> <expected>
  if [[ $2 == "$3" ]]; then echo "ok: $1 ($2)"
  else echo "FAIL: $1: got '$2', expected '$3'" >&2; fail=1; fi
}
check "Package" "$(field Package)" "zb6edit"
check "Version" "$(field Version)" "$version-1"
check "Section" "$(field Section)" "sound"
check "Architecture" "$(field Architecture)" "$(dpkg --print-architecture)"
[[ $(field Maintainer) == *@* ]] || { echo "FAIL: Maintainer has no address" >&2; fail=1; }
[[ -n $(field Description) ]] || { echo "FAIL: no Description" >&2; fail=1; }

# The libraries found by dpkg-shlibdeps in the binary, and what it needs without linking it.
depends=$(field Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libsndfile1 libasound2 libsoxr0 librtmidi6 libc6 \
               qt6-qpa-plugins fonts-wine; do
  grep -q -E "(^|, )$package( |,|$)" <<<"$depends" ||
    { echo "FAIL: Depends lacks $package" >&2; fail=1; }
done

dpkg-deb -c "$deb" >"$work/contents.txt"
awk '/^-/ {print $6}' "$work/contents.txt" | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files.txt"
if ! diff -u <(LC_ALL=C sort "$expected") "$work/files.txt"; then
  echo "FAIL: the package's files under /usr differ from the list (- expected, + packaged)" >&2
  fail=1
fi
grep -q -E '^-rwxr-xr-x root/root .* \./usr/bin/ZB6_editor$' "$work/contents.txt" ||
  { echo "FAIL: /usr/bin/ZB6_editor is not an executable owned by root" >&2; fail=1; }
# The MIDI module, which the program finds beside itself (bin/../lib/zb6edit).
grep -q -E '^-rw.r..r.. root/root .* \./usr/lib/zb6edit/zb6_midi_rtmidi\.so$' "$work/contents.txt" ||
  { echo "FAIL: /usr/lib/zb6edit/zb6_midi_rtmidi.so is not in the package" >&2; fail=1; }
if awk '{print $2}' "$work/contents.txt" | grep -v -x 'root/root'; then
  echo "FAIL: files not owned by root" >&2
  fail=1
fi
exit $fail
