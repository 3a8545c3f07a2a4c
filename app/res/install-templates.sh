#!/bin/sh
# install-templates.sh RES_DIR CLIENT_DIR: gives a client folder the
# program's default colour and font schemes (RES_DIR/ColorTempl.cfg and
# FontTempl.cfg, UTF-8) in GBK, as the scheme files and as the copies that
# "恢复默认设置" restores them from (.bak); a file the folder has stays.
set -eu
res="$1"
setting="$2/Setting"
mkdir -p "$setting"
for name in ColorTempl.cfg FontTempl.cfg; do
  for target in "$name" "$name.bak"; do
    [ -f "$setting/$target" ] || iconv -f UTF-8 -t GBK "$res/$name" > "$setting/$target"
  done
done
