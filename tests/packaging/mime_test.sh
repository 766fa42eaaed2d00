#!/usr/bin/env bash
# The kit file type in a MIME database of its own, built by update-mime-database in a temporary
# data folder beside shared-mime-info's own types: a .txt file starting with the kit file's first
# line is a kit file, any other .txt file stays plain text; the desktop entry is offered for kit
# files and not for plain text.
#   mime_test.sh <kit file type xml> <desktop entry> <folder holding ZB6_editor>
set -euo pipefail
type_xml=$1
entry=$2
program_dir=$3
kit_type=text/x-zb6edit-kit

# Nothing here needs to survive a power cut; fsync per file makes the database slow to build.
export PKGSYSTEM_ENABLE_FSYNC=0
work=$(mktemp -d /tmp/zb6-mime.XXXXXX)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications" "$work/config" "$work/files"

# Only the temporary folder counts, not the machine's databases or a user's choices. The entry's
# TryExec hides it unless the program is on the PATH.
export XDG_DATA_HOME=$data XDG_DATA_DIRS=$data XDG_CONFIG_HOME=$work/config \
       XDG_CONFIG_DIRS=$work/config GIO_USE_VFS=local PATH=$program_dir:$PATH

cp /usr/share/mime/packages/freedesktop.org.xml "$type_xml" "$data/mime/packages/"
update-mime-database "$data/mime"
cp "$entry" "$data/applications/"
update-desktop-database "$data/applications"

fail=0
# file name | contents (printf format) | expected type
cases=(
  "rock.txt|vst samples,\r\nrock,\r\nC:\\\\samples\\\\rock,\r\n|$kit_type"
  "ROCK.TXT|vst samples,\r\nrock,\r\n|$kit_type"
  "notes.txt|snare too loud\r\nkick fine\r\n|text/plain"
  "list.txt|my kits\nvst samples,\n|text/plain"
  "nocomma.txt|vst samples\r\n|text/plain"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name contents want <<<"$row"
  # shellcheck disable=SC2059  # the contents are a printf format on purpose
  printf "$contents" >"$work/files/$name"
  got=$(gio info -a standard::content-type "$work/files/$name" |
        sed -n 's/^ *standard::content-type: //p')
  if [[ $got == "$want" ]]; then echo "ok: $name is $got"
  else echo "FAIL: $name is '$got', expected $want" >&2; fail=1; fi
done

app=$(basename "$entry")
registered() {  # registered <MIME type>: the desktop entries gio lists for the type
  gio mime "$1" | awk '/^Registered applications:/ {on = 1; next} /^[^\t]/ {on = 0} on {print $1}'
}
if registered "$kit_type" | grep -qx "$app"; then echo "ok: $app opens kit files"
else echo "FAIL: $app is not offered for $kit_type" >&2; gio mime "$kit_type" >&2; fail=1; fi
if registered text/plain | grep -qx "$app"; then
  echo "FAIL: $app claims every text file" >&2; fail=1
else echo "ok: $app is not offered for plain text"; fi
exit $fail
