#!/usr/bin/env bash
# The installers of a client folder's files: the program's named pages
# (app/res/install-pages.sh) give it the page store sections (GBK, CR LF)
# and empty page files, but the page files the program wrote (app/res/pages:
# 套利分析) as they are, also in place of an empty one; a store of the user
# keeps its own sections and files, and a second run changes nothing; the default schemes
# (app/res/install-templates.sh) come in GBK as the scheme files and their
# copies, and files the folder has stay; the indicator combinations
# (app/res/install-combinations.sh) join the profile's [我的收藏夹].
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
script="$root/app/res/install-pages.sh"
pages="$root/app/res/PageStore.ini"
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sections=$(grep -c '^\[' "$pages")

# A fresh folder.
sh "$script" "$pages" "$work/fresh"
store="$work/fresh/SelfDir/页面设置.cfg"
check "every page has a section" "$sections" "$(LC_ALL=C grep -c "^\[" "$store")"
check "the store is GBK" "$(gbk '[股票技术]')" "$(LC_ALL=C grep -a -m1 -o "^\[[^]]*\]" "$store")"
check "its lines end in CR LF" "$(LC_ALL=C grep -c $'\r$' "$store")" "$(LC_ALL=C grep -c '' "$store")"
check "the technical page is the quote page" "$(gbk '页面ID=-1')" \
  "$(LC_ALL=C sed -n "/^$(gbk '\[股票技术\]')/,/^\r$/p" "$store" | LC_ALL=C grep -a "^$(gbk '页面ID')" | tr -d '\r')"
written=$(ls "$root/app/res/pages" | grep -c '\.qte$')
check "the program wrote a page file" "1" "$written"
check "every other page has an empty page file" "$((sections - written))" \
  "$(find "$work/fresh/SelfDir" -name '*.qte' -empty | wc -l)"
check "套利分析 has the page file the program wrote" "$(md5sum < "$root/app/res/pages/套利分析.qte")" \
  "$(md5sum < "$work/fresh/SelfDir/套利分析.qte")"
before=$(md5sum "$store" | cut -d' ' -f1)
sh "$script" "$pages" "$work/fresh"
check "a second run changes nothing" "$before" "$(md5sum "$store" | cut -d' ' -f1)"

# A user's folder: a page of the user, a technical page of the user's own
# with its page file, and a store without a final line end.
mkdir -p "$work/user/SelfDir"
{ gbk '[我的页面]'; printf '\r\n'; gbk '页面ID=26043'; printf '\r\n'; gbk '[股票技术]'; printf '\r\n';
  gbk '页面ID=-1'; printf '\r\n'; gbk '快键=MINE'; } > "$work/user/SelfDir/页面设置.cfg"
printf 'page' > "$work/user/SelfDir/股票技术.qte"
: > "$work/user/SelfDir/套利分析.qte"
sh "$script" "$pages" "$work/user"
store="$work/user/SelfDir/页面设置.cfg"
check "the user's sections stay, the others come" "$((sections + 1))" "$(LC_ALL=C grep -c "^\[" "$store")"
check "one section of the user's name" "1" "$(LC_ALL=C grep -c "^$(gbk '\[股票技术\]')" "$store")"
check "the user's key stays" "1" "$(LC_ALL=C grep -c "^MINE" <(LC_ALL=C sed 's/^.*=//' "$store"))"
check "the last line of the user's store is ended" "1" "$(LC_ALL=C grep -c "^MINE"$'\r$' <(LC_ALL=C sed 's/^.*=//' "$store"))"
check "the user's page file stays" "page" "$(cat "$work/user/SelfDir/股票技术.qte")"
check "an empty page file where the program wrote one is replaced" \
  "$(md5sum < "$root/app/res/pages/套利分析.qte")" "$(md5sum < "$work/user/SelfDir/套利分析.qte")"

# The default schemes.
templates="$root/app/res/install-templates.sh"
sh "$templates" "$root/app/res" "$work/fresh"
for name in ColorTempl.cfg FontTempl.cfg; do
  check "$name in GBK" "$(iconv -f UTF-8 -t GBK "$root/app/res/$name" | md5sum)" \
    "$(md5sum < "$work/fresh/Setting/$name")"
  check "$name.bak the same" "$(md5sum < "$work/fresh/Setting/$name")" "$(md5sum < "$work/fresh/Setting/$name.bak")"
done
mkdir -p "$work/user/Setting"
printf 'mine' > "$work/user/Setting/ColorTempl.cfg"
sh "$templates" "$root/app/res" "$work/user"
check "the user's scheme file stays" "mine" "$(cat "$work/user/Setting/ColorTempl.cfg")"
check "its copy comes" "$(md5sum < "$work/fresh/Setting/ColorTempl.cfg.bak")" \
  "$(md5sum < "$work/user/Setting/ColorTempl.cfg.bak")"

# The indicator combinations (app/res/install-combinations.sh): a profile
# without them gets the section [我的收藏夹] with 套利分析; a profile of the
# user keeps its keys and values and gets the missing key inside that
# section; a second run changes nothing.
combinations="$root/app/res/install-combinations.sh"
sh "$combinations" "$root/app/res/Combinations.ini" "$work/fresh"
profile="$work/fresh/Setting/Torquelin.ini"
check "a fresh profile gets the section and the key" "$(gbk '[我的收藏夹]'; printf '\r\n'; gbk '套利分析=KLINE;TLFX'; printf '\r\n')" \
  "$(cat "$profile")"
{ gbk '[其他]'; printf '\r\n'; gbk 'x=1'; printf '\r\n'; gbk '[我的收藏夹]'; printf '\r\n'; gbk '缺省=VOL;MACD'; printf '\r\n';
  gbk '[后面]'; printf '\r\n'; gbk 'y=2'; printf '\r\n'; } > "$work/user/Setting/Torquelin.ini"
sh "$combinations" "$root/app/res/Combinations.ini" "$work/user"
profile="$work/user/Setting/Torquelin.ini"
check "the key joins the user's section" \
  "$(gbk '[其他]'; printf '\r\n'; gbk 'x=1'; printf '\r\n'; gbk '[我的收藏夹]'; printf '\r\n'; gbk '缺省=VOL;MACD'; printf '\r\n';
     gbk '套利分析=KLINE;TLFX'; printf '\r\n'; gbk '[后面]'; printf '\r\n'; gbk 'y=2'; printf '\r\n')" "$(cat "$profile")"
{ gbk '[我的收藏夹]'; printf '\r\n'; gbk '套利分析=MINE'; printf '\r\n'; } > "$profile"
sh "$combinations" "$root/app/res/Combinations.ini" "$work/user"
check "the user's value stays" "$(gbk '[我的收藏夹]'; printf '\r\n'; gbk '套利分析=MINE'; printf '\r\n')" "$(cat "$profile")"
before=$(md5sum < "$work/fresh/Setting/Torquelin.ini")
sh "$combinations" "$root/app/res/Combinations.ini" "$work/fresh"
check "a second run changes nothing" "$before" "$(md5sum < "$work/fresh/Setting/Torquelin.ini")"

# Our own web pages (app/res/install-webpages.sh): a fresh folder gets the
# main menu page and the default page in GBK; pages the folder has stay.
webpages="$root/app/res/install-webpages.sh"
sh "$webpages" "$root/app/res" "$work/fresh"
check "the main menu page in GBK" "$(iconv -f UTF-8 -t GBK "$root/app/res/webmenu.htm" | md5sum)" \
  "$(md5sum < "$work/fresh/SelfMenu/webmenu.htm")"
check "its report link" "1" "$(grep -c "&amp;report&amp;1101&amp;$(gbk '大盘股')" "$work/fresh/SelfMenu/webmenu.htm")"
check "the default page in GBK" "$(iconv -f UTF-8 -t GBK "$root/app/res/default.htm" | md5sum)" \
  "$(md5sum < "$work/fresh/Setting/default.htm")"
printf 'mine' > "$work/user/Setting/default.htm"
mkdir -p "$work/user/SelfMenu" && printf 'my menu' > "$work/user/SelfMenu/webmenu.htm"
sh "$webpages" "$root/app/res" "$work/user"
check "the user's default page stays" "mine" "$(cat "$work/user/Setting/default.htm")"
check "the user's menu page stays" "my menu" "$(cat "$work/user/SelfMenu/webmenu.htm")"

[ "$failures" -eq 0 ] && echo "all checks passed"
exit $((failures > 0))
