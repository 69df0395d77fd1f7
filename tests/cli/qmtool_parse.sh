#!/usr/bin/env bash
# qmtool parse from the outside: the reference forms readers type, and "--" before a text
# that starts with "-". Usage: qmtool_parse.sh QMTOOL MAKE_FIXTURE_BIBLE
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/KJV.qmb" || exit 1
BIBLE="$DIR/KJV.qmb"

failures=0
expect() { # expect DESCRIPTION EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}
ranges() { "$QMTOOL" parse "$BIBLE" "$@" | tail -n +2; }

expect "John 3:16" $'26137\t26137' "$(ranges "John 3:16")"
expect "a lone number in Jude is the verse" $'30678\t30678' "$(ranges "Jude 5")"
expect "usual abbreviation" $'23238\t23238' "$(ranges "Matt 5:3")"
expect "book glued to its chapter" $'26137\t26137' "$(ranges "Jn3:16")"
expect "a text that starts with - is passed" $'consumed\t0' "$("$QMTOOL" parse "$BIBLE" -- "--jn" | head -1)"
expect "a text after -- is read" $'26137\t26137' "$(ranges -- "John 3:16")"
"$QMTOOL" parse "$BIBLE" "--jn" >/dev/null 2>&1
expect "without --, a text like a flag is refused" 2 "$?"

exit $((failures > 0))
