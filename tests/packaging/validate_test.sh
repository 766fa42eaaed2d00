#!/usr/bin/env bash
# Runs the desktop's own validator on a data file. Both validators report some errors as
# warnings only, and desktop-file-validate exits 0 on errors "fatal in the future": any error or
# warning line fails the test, hints and pedantic remarks do not.
#   validate_test.sh desktop <file.desktop>
#   validate_test.sh metainfo <file.metainfo.xml>
set -uo pipefail
kind=$1
file=$2

case $kind in
  desktop) output=$(desktop-file-validate "$file" 2>&1); status=$?; bad='(error|warning):' ;;
  metainfo) output=$(appstreamcli validate --no-net "$file" 2>&1); status=$?; bad='^[EW]: ' ;;
  *) echo "unknown kind: $kind" >&2; exit 2 ;;
esac
[[ -n $output ]] && echo "$output"
if [[ $status -ne 0 ]] || grep -q -E "$bad" <<<"$output"; then
  echo "FAIL: $file does not validate (exit status $status)" >&2
  exit 1
fi
echo "ok: $file validates"
