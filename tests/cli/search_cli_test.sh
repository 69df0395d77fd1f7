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
search_two() { "$QMTOOL" search "$BIBLE" "$DIR/Second.qmb" "$@"; }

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
# Quotes mark a phrase: "Gen 1" is Genesis 1:1-31, not Genesis 10 or 11.
expect "quoted phrase" 31 "$(search '"Gen 1"' --count)"
expect "quoted phrase or a word" 1244 "$(search '"gen 1" exod' --type any --count)"
expect "quoted exact phrase" "$(printf '1\n2\n3')" "$(search '"gen"' --type phrase --range 1-3)"
expect "phrase key" "$(printf '31\ngen 1')" "$(search '"Gen 1"' --count --keys)"

# The query syntax.
expect "query: exclusion" 1502 "$(search 'gen -"gen 1"' --query --count)"
expect "query: OR and parentheses" 1244 "$(search '("gen 1" OR exod) -lev' --query --count)"
expect "query: keys of what is found, not of what is excluded" "$(printf 'gen\nexod')" \
    "$(search 'gen OR exod -lev' --query --keys)"
"$QMTOOL" search "$BIBLE" 'gen OR' --query >/dev/null 2>"$DIR/err"
expect "query: malformed is refused" 2 "$?"
expect "query: the message points at the place" \
    "$(printf 'qmtool search: OR with nothing after it at character 5:\ngen OR\n    ^')" "$(head -3 "$DIR/err")"
"$QMTOOL" search "$BIBLE" gen --query --type any >/dev/null 2>&1
expect "query and a match type" 2 "$?"

# Several Bibles: each line starts with the Bible's abbreviation.
cp "$BIBLE" "$DIR/Second.qmb"
expect "two Bibles" "$(printf 'KJV\t1533\nKJV\t1533')" "$(search_two gen --count)"
expect "two Bibles, verses" "$(printf 'KJV\t1\nKJV\t1')" "$(search_two '"gen 1:1"' --range 1-1)"

# Hits per book: every book in order.
expect "by book: one line per book" 66 "$(search '"gen 1" OR exod' --query --by-book | wc -l)"
expect "by book: the first books" "$(printf 'Gen\t31\nExod\t1213\nLev\t0')" \
    "$(search '"gen 1" OR exod' --query --by-book | head -3)"

"$QMTOOL" search "$BIBLE" "   " >/dev/null 2>&1
expect "blank query is refused" 2 "$?"
"$QMTOOL" search "$BIBLE" gen --range 0-5 >/dev/null 2>&1
expect "bad range is refused" 2 "$?"
"$QMTOOL" search "$DIR/missing.qmb" gen >/dev/null 2>&1
expect "missing Bible fails" 1 "$?"

exit $((failures > 0))
