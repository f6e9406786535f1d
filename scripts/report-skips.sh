#!/usr/bin/env bash
# Tells how many tests the last ctest run in BUILD skipped, and why: the
# GoogleTest skips (ctest's own "Skipped") and the QtTest functions that
# called QSKIP inside a suite that passed, counted by their reason.
#   usage: scripts/report-skips.sh BUILD
set -euo pipefail
log=${1:?usage: scripts/report-skips.sh BUILD}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
  # GoogleTest prints "file:line: Skipped", then the message.
  skipped { reason[$0]++; total++; skipped = 0; next }
  /:[0-9]+: Skipped$/ { skipped = 1; next }
  # QtTest prints "SKIP   : Suite::function() message".
  /^SKIP   : / { sub(/^SKIP   : [^ ]+ /, ""); reason[$0]++; total++ }
  END {
    if (total == 0) { print "Tests skipped: none"; exit }
    print "Tests skipped: " total
    for (why in reason) {
      short = why
      sub(/: [^:]*$/, "", short)  # the cartridge named after the reason is left out
      count[short] += reason[why]
    }
    for (why in count) printf "  %4d  %s\n", count[why], why
  }' "$log"
