#!/bin/bash
# Makes the project's sample print job: scripts/sample-job.ps (three A4
# pages: colour, gray, colour) turned into a PDF by Ghostscript.
#   make-sample-pdf.sh OUT.pdf [PAGES]   PAGES keeps only the first N pages
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT.pdf [PAGES]" >&2; exit 2; }
out=$1
pages=${2:-3}
source_ps=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sample-job.ps
command -v gs >/dev/null || { echo "make-sample-pdf: ghostscript (gs) is not installed" >&2; exit 1; }

# A fixed date, and output through stdout (the document ID hashes the output
# name), keep the file byte for byte the same wherever it is written.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000} \
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 \
   -dFirstPage=1 -dLastPage="$pages" \
   -sOutputFile=- "$source_ps" > "$out.part"
mv "$out.part" "$out"
