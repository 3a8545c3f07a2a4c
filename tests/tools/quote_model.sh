#!/usr/bin/env bash
# The test quote server's market model: every answer and push tells the
# same market (tests/tools/quote_model_checks.py): the last trend point, the
# quote and today's day bar agree, volumes add up, sorted pages show what the
# pushes showed, indexes follow their members, the history ends with today.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
exec python3 "$root/tests/tools/quote_model_checks.py" "$root/tools/quote-server"
