#!/bin/bash
# Every text KRVTool and zeltrak-admin show has its English translation: lupdate
# reads the sources into a copy of the catalogue, and no entry may come out
# new or unfinished (a text whose source or context changed in the code
# would show in Chinese to an English user).
#   catalogue_test.sh LUPDATE CATALOGUE SOURCE...
set -euo pipefail
lupdate=$1 catalogue=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$catalogue" "$work/catalogue.ts"
printf '%s\n' "$@" >"$work/sources.lst"
"$lupdate" -source-language zh_CN -target-language en "@$work/sources.lst" -ts "$work/catalogue.ts" >"$work/lupdate.log" 2>&1 ||
    { cat "$work/lupdate.log" >&2; exit 1; }
if grep -B3 'type="unfinished"' "$work/catalogue.ts" >&2; then
    echo "FAIL: texts above have no finished English translation in $catalogue" >&2
    exit 1
fi
echo "PASS: every text has its translation ($(grep -c '<message' "$work/catalogue.ts") entries)"
