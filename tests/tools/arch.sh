#!/usr/bin/env bash
# The tools choose the architecture from --arch or from whether the host runs
# 32-bit code, and stop at once, with one sentence, where the asked one
# cannot run. The host's answer is forced here through TORQU_HOST_RUNS_I686.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
# The run that started this test chose an architecture of its own.
unset TORQU_ARCH TORQU_BUILD TORQU_HOST_RUNS_I686
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# Which architecture a tool takes, by the host's answer and the arguments.
pick() {  # pick ANSWER ARGS... -> "ARCH|BUILD|ARGS"
  local answer="$1"; shift
  ( export TORQU_HOST_RUNS_I686="$answer"; unset TORQU_BUILD
    source "$root/tools/arch"
    torqu_choose_arch "$@" 2>/dev/null
    echo "$TORQU_ARCH|${TORQU_BUILD#$root/}|${TORQU_ARGS[*]:-}" )
}
while IFS=';' read -r name answer args expected; do
  # shellcheck disable=SC2086
  check "$name" "$expected" "$(pick "$answer" $args)"
done <<'TABLE'
host runs 32-bit code: i686;yes;;i686|build/i686|
host runs no 32-bit code: x86_64;no;;x86_64|build/x86_64|
asked for x86_64 on a 32-bit host;yes;--arch x86_64 -R core;x86_64|build/x86_64|-R core
asked for i686 in one word;yes;-R core --arch=i686;i686|build/i686|-R core
TABLE

# Every running tool refuses i686 on a host without 32-bit support, before
# it installs or builds anything.
for tool in test run bench; do
  start=$(date +%s)
  out="$(TORQU_HOST_RUNS_I686=no "$root/tools/$tool" --arch i686 2>&1)"
  rc=$?
  check "$tool --arch i686 on a 64-bit-only host exits 3" 3 "$rc"
  check "$tool says why in one sentence" \
    "$tool: this host cannot run 32-bit x86 programs, so the i686 build cannot run here; use --arch x86_64." \
    "$(echo "$out" | tail -n 1)"
  check "$tool stops at once" yes "$([ $(( $(date +%s) - start )) -lt 10 ] && echo yes || echo no)"
done
# Building i686 is fine anywhere: only running needs the host.
check "build accepts i686 on a 64-bit-only host" "i686|build/i686|" \
  "$(cd /tmp && TORQU_HOST_RUNS_I686=no bash -c "source '$root/tools/arch'; torqu_tool() { echo build; }; torqu_choose_arch --arch i686 2>/dev/null; echo \"\$TORQU_ARCH|\${TORQU_BUILD#$root/}|\"")"

out="$("$root/tools/test" --arch arm 2>&1)"
check "an unknown architecture is refused" 2 "$?"
check "and named" "test: unknown architecture 'arm': use --arch i686 or --arch x86_64." "$out"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
