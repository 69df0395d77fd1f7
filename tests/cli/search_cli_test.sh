#!/usr/bin/env bash
# qmtool search from the outside: query preparation, option mapping, output forms, errors.
# Usage: search_cli_test.sh QMTOOL MAKE_FIXTURE_BIBLE
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/KJV.qmb" || exit 1
BIBLE="$DIR/KJV.qmb" # every verse reads "Book c:v": Genesis has 1533 verses, Exodus 1213

failures=0
expect() { # expect DESCRIPTION EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}
search() { "$QMTOOL" search "$BIBLE" "$@"; }

expect "word count" 1533 "$(search gen --count)"
expect "punctuation removed, any" 2746 "$(search 'Gen, Exod.' --type any --count)"
expect "all of two books" 0 "$(search 'Gen Exod' --count)"
expect "only one" 2746 "$(search 'Gen Exod' --type one --count)"
expect "case-sensitive miss" 0 "$(search GEN --case --count)"
expect "case-sensitive hit and key" "$(printf '1533\nGen')" "$(search Gen --case --count --keys)"
expect "range, ascending lines" "$(printf '1532\n1533')" "$(search gen --range 1532-1540)"
expect "one-word phrase" "$(printf '1\n2\n3')" "$(search gen --type phrase --range 1-3)"
expect "wildcard key and count" "$(printf '1213\nExod')" "$(search '*xod' --count --keys)"
expect "wildcard ignores the list's capital" "$(printf '1213\nExod')" "$(search 'ex*' --count --keys)"
expect "substring ignores the list's capital" 1213 "$(search xo --substring --count)"
expect "case-sensitive wildcard as typed" "$(printf '1213\nExod')" "$(search 'Ex*' --case --count --keys)"
expect "case-sensitive wildcard miss" 0 "$(search 'EX*' --case --count)"

"$QMTOOL" search "$BIBLE" "   " >/dev/null 2>&1
expect "blank query is refused" 2 "$?"
"$QMTOOL" search "$BIBLE" gen --range 0-5 >/dev/null 2>&1
expect "bad range is refused" 2 "$?"
"$QMTOOL" search "$DIR/missing.qmb" gen >/dev/null 2>&1
expect "missing Bible fails" 1 "$?"

exit $((failures > 0))
