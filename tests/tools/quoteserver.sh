#!/usr/bin/env bash
# The test quote server's own checks (tests/tools/quoteserver_checks.py):
# frames sent from several threads reach the client whole, a deeply nested
# composite is refused without an error, a huge frame before the login ends
# the link at once, and log-file lines never mix.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
exec python3 "$root/tests/tools/quoteserver_checks.py" "$root/tools/quote-server"
