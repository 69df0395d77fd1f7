#!/usr/bin/env bash
# The installed man page describes every command qmtool has: each verb of "qmtool help"
# has its entry. Usage: qmtool_manpage.sh QMTOOL MANPAGE
set -uo pipefail
QMTOOL="$1"
PAGE="$2"
verbs="$("$QMTOOL" help | sed -n 's/^  qmtool \([a-z-]*\).*/\1/p' | sort -u)"
[[ -n "$verbs" ]] || { echo "FAIL: qmtool help lists no commands"; exit 1; }
# The page writes "-" as "\-"; its command entries start with .BI "VERB.
entries="$(sed -e 's/\\-/-/g' "$PAGE" | sed -n 's/^\.BI "\([a-z-]*\).*/\1/p' | sort -u)"
missing="$(comm -23 <(echo "$verbs") <(echo "$entries"))"
if [[ -n "$missing" ]]; then
    echo "FAIL: $PAGE has no entry for: $missing"
    exit 1
fi
echo "$(echo "$verbs" | wc -l) commands, each in the man page"
