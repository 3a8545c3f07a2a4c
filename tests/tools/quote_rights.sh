#!/usr/bin/env bash
# The users' rights of the test quote server: an accepted login of a user the
# model grants rights carries them as the settings section [用户权限]
# (class and rights word), a user without any gets no section; RIGHTS sets
# them, and run-default grants its user guest the user functions and the
# publishing right.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
grep -q -- '--rights "guest:1:0x40800000"' "$root/tools/quote-server/run-default" \
  && echo "ok: run-default grants guest class 1 and the rights word 0x40800000" \
  || { echo "FAILED: run-default grants guest no rights"; exit 1; }
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import quote_server

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = quote_server.QuoteServer([])
server.user_rights["发布员".encode("gbk")] = (1, 0x40800000)
server.user_rights[b"viewer"] = (0, 0)
text = server.rights_settings("发布员".encode("gbk")).decode("gbk")
check("a granted user's login carries class and rights word",
      text == "[用户权限]\r\n限制查看=class=1|rights=0x40800000\r\n")
check("a user granted nothing still gets the section that takes rights away",
      server.rights_settings(b"viewer").decode("gbk") == "[用户权限]\r\n限制查看=class=0|rights=0x00000000\r\n")
check("a user the model does not list gets no section", server.rights_settings(b"guest") == b"")
raise SystemExit(1 if failures else 0)
PY
