#!/usr/bin/env bash
# The translation files hold exactly the texts the code marks, each one
# translated: scripts/update-translations, run into a copy of them, must
# change nothing, and no text may be left unfinished.
set -euo pipefail
root=$1
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$root"/translations/*.ts "$copy"/
ORVIN_TRANSLATIONS_DIR=$copy "$root/scripts/update-translations"
status=0
for file in "$root"/translations/*.ts; do
  name=${file##*/}
  if ! diff -u "$file" "$copy/$name"; then
    echo "$name: the code's texts have changed: run scripts/update-translations and translate what is new" >&2
    status=1
  fi
  if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$file"; then
    echo "$name: texts left untranslated (above)" >&2
    status=1
  fi
done
exit $status
