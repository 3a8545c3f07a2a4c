#!/bin/sh
# install-webpages.sh RES_DIR CLIENT_DIR: gives a client folder our own web
# pages where it has none: the main menu page SelfMenu/webmenu.htm and the
# page for a server that cannot be reached, Setting/default.htm (from the
# UTF-8 files of RES_DIR, written in GBK). Pages the folder has stay.
set -eu
res="$1"
client="$2"
mkdir -p "$client/SelfMenu" "$client/Setting"
[ -f "$client/SelfMenu/webmenu.htm" ] || iconv -f UTF-8 -t GBK "$res/webmenu.htm" > "$client/SelfMenu/webmenu.htm"
[ -f "$client/Setting/default.htm" ] || iconv -f UTF-8 -t GBK "$res/default.htm" > "$client/Setting/default.htm"
