#!/bin/sh
# install-pages.sh PAGES_INI CLIENT_DIR: gives a client folder the pages that
# the program opens by name (PAGES_INI, UTF-8): each section goes into the
# page store CLIENT_DIR/SelfDir/页面设置.cfg (GBK) unless the store already has
# a section of that name, and each page gets its page file unless it has
# one: the file of the same name in pages/ beside PAGES_INI (a page file the
# program wrote), else an empty one (a page file without views opens the
# page with its default views). What the folder holds is never changed, but
# for an empty page file where pages/ has the page's file (the empty page an
# earlier install gave); running it again adds nothing.
set -eu
src="$1"
dir="$2/SelfDir"
store="$dir/页面设置.cfg"
mkdir -p "$dir"
gbk=$(mktemp)
trap 'rm -f "$gbk"' EXIT
iconv -f UTF-8 -t GBK "$src" > "$gbk"
[ -f "$store" ] || : > "$store"
# Sections the store lacks, in the store's CR LF lines; a store that does not
# end its last line gets one first.
if [ -s "$store" ] && [ "$(tail -c 1 "$store" | od -An -c | tr -d ' ')" != '\n' ]; then
  printf '\r\n' >> "$store"
fi
LC_ALL=C awk -v store="$store" '
  BEGIN {
    while ((getline line < store) > 0) {
      sub(/\r$/, "", line)
      if (line ~ /^\[.*\]$/) have[line] = 1
    }
    close(store)
  }
  { sub(/\r$/, "") }
  /^\[.*\]$/ { keep = !($0 in have) }
  keep { printf "%s\r\n", $0 }
' "$gbk" >> "$store"
written="$(dirname "$src")/pages"
sed -n 's/^\[\(.*\)\]\r\{0,1\}$/\1/p' "$src" | while IFS= read -r name; do
  # A file the folder has stays, except an empty one where a written page
  # file exists (the empty page an earlier install gave).
  if [ -e "$dir/$name.qte" ] && { [ -s "$dir/$name.qte" ] || [ ! -f "$written/$name.qte" ]; }; then continue; fi
  if [ -f "$written/$name.qte" ]; then cp "$written/$name.qte" "$dir/$name.qte"; else : > "$dir/$name.qte"; fi
done
