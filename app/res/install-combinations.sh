#!/bin/sh
# install-combinations.sh COMBINATIONS_INI CLIENT_DIR: gives the profile
# CLIENT_DIR/Setting/Torquelin.ini (GBK, CR LF) each key of COMBINATIONS_INI
# (UTF-8, one section) that its section lacks; keys the profile has keep
# their values, and running it again adds nothing.
set -eu
src="$1"
dir="$2/Setting"
ini="$dir/Torquelin.ini"
mkdir -p "$dir"
[ -f "$ini" ] || : > "$ini"
gbk=$(mktemp)
out=$(mktemp)
trap 'rm -f "$gbk" "$out"' EXIT
iconv -f UTF-8 -t GBK "$src" | LC_ALL=C sed -e 's/\r$//' -e '/^;/d' -e '/^[[:space:]]*$/d' > "$gbk"
section=$(LC_ALL=C sed -n 's/^\[\(.*\)\]$/\1/p' "$gbk" | head -n 1)
[ -n "$section" ] || exit 0
LC_ALL=C awk -v section="[$section]" -v src="$gbk" '
  BEGIN {
    while ((getline line < src) > 0)
      if (line !~ /^\[/ && index(line, "=") > 1) { key = substr(line, 1, index(line, "=") - 1); want[key] = line; order[++n] = key }
    close(src)
  }
  function flush(   i) {
    for (i = 1; i <= n; i++) if (!(order[i] in have)) printf "%s\r\n", want[order[i]]
    done = 1
  }
  { sub(/\r$/, "") }
  /^\[.*\]$/ {
    if (inside && !done) flush()
    inside = ($0 == section); seen = seen || inside
    printf "%s\r\n", $0; next
  }
  inside && index($0, "=") > 1 { have[substr($0, 1, index($0, "=") - 1)] = 1 }
  { printf "%s\r\n", $0 }
  END {
    if (inside && !done) flush()
    if (!seen) { printf "%s\r\n", section; flush() }
  }
' "$ini" > "$out"
cat "$out" > "$ini"
