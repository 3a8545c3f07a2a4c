#!/usr/bin/env bash
# tools/check-layers passes on the checkout and fails, naming the file and
# the line, on small trees where a layer includes or links one above it.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/tools/check-layers"
failures=0
report() {  # report NAME OK?
  if [ "$2" = yes ]; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

out="$("$check" "$root")"; rc=$?
report "the checkout keeps its layers" "$([ $rc = 0 ] && echo yes || echo no)"
[ $rc = 0 ] || echo "$out"

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
# make_tree: a three-layer tree whose files point down only.
make_tree() {
  rm -rf "$tree"/*
  mkdir -p "$tree/fw" "$tree/base" "$tree/market" "$tree/formula"
  cat > "$tree/CMakeLists.txt" <<'CMAKE'
set(TORQU_LAYERS fw base market formula)
torqu_library(base)
torqu_library(market base z)
torqu_library(formula base)
CMAKE
  printf '#pragma once\n' > "$tree/fw/afx.h"
  printf '#pragma once\n#include "fw/afx.h"\n' > "$tree/base/Record.h"
  printf '#include "base/Record.h"\n#include <vector>\n' > "$tree/market/Table.cpp"
  printf '#include "base/Record.h"\n' > "$tree/formula/Cell.cpp"
}
make_tree
"$check" "$tree" >/dev/null
report "a tree that points down passes" "$([ $? = 0 ] && echo yes || echo no)"

# Each case: a change to the tree, the line the check must print.
while IFS='|' read -r what file text expected; do
  make_tree
  if [ "$file" = CMakeLists.txt ]; then
    sed -i "$text" "$tree/CMakeLists.txt"
  else
    printf '%b' "$text" >> "$tree/$file"
  fi
  out="$("$check" "$tree")"; rc=$?
  report "$what: fails" "$([ $rc != 0 ] && echo yes || echo no)"
  report "$what: names it" "$(echo "$out" | grep -qF "$expected" && echo yes || echo no)"
done <<'CASES'
base includes market|base/Record.h|#include "market/Table.h"\n|base/Record.h:3: base/ includes market/
base includes formula in a source|base/Extra.cpp|// x\n  #  include "formula/Cell.h"\n|base/Extra.cpp:2: base/ includes formula/
market includes formula|market/Table.cpp|#include "formula/Cell.h"\n|market/Table.cpp:3: market/ includes formula/
base links market|CMakeLists.txt|s/^torqu_library(base)$/torqu_library(base market)/|CMakeLists.txt:2: library base links market
market links formula|CMakeLists.txt|s/^torqu_library(market base z)$/torqu_library(market formula base z)/|CMakeLists.txt:3: library market links formula
CASES

if [ "$failures" -gt 0 ]; then echo "$failures failed"; exit 1; fi
echo "all passed"
