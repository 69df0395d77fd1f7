#!/usr/bin/env bash
# qmtool fullsearch on the small program folder: hit lines and counts, the module sets
# and single modules, the Strong's-links Bible left out, and the refusals.
# Usage: qmtool_fullsearch.sh QMTOOL MAKE_FIXTURE_LIBRARY
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/lib" || exit 1
LIB="$DIR/lib"

source "$(dirname "$0")/check.sh"

# The book "Nave" has the entries ABBA (0) and LOVE (1); the commentary "MHCC" says
# "God so loved the world." on John 3:16 (verse 26137).
check "whole word: only the book title" $'Nave\t1\t-1' "$("$QMTOOL" fullsearch "$LIB" love --set 1)"
check "substring" $'Nave\t1\t-1\nMHCC\t26137\t8' "$("$QMTOOL" fullsearch "$LIB" love --set 1 --substring)"
check "case-sensitive title" "" "$("$QMTOOL" fullsearch "$LIB" Love --set 3 --case)"
check "counts, zero included" $'Nave\t1\nMHCC\t0' "$("$QMTOOL" fullsearch "$LIB" love --set 1 --count)"
check "trimmed query, single module by abbreviation" $'MHCC\t26137\t8' \
    "$("$QMTOOL" fullsearch "$LIB" '  loved  ' --module mhcc)"
check "quotes around the text" $'MHCC\t26137\t8' "$("$QMTOOL" fullsearch "$LIB" ' "loved the" ' --module mhcc)"
check "no hits" "" "$("$QMTOOL" fullsearch "$LIB" zebra)"
check "the Bibles searched" $'KJV\nWEB' "$("$QMTOOL" fullsearch "$LIB" zebra --set 2 --count | cut -f1)"
# A user reference set: a whole category and one module by its name (letter case ignored),
# searched Bibles first whatever the order of the members.
check "user set: one category and one module" $'WEB\t0\nNave\t0' \
    "$("$QMTOOL" fullsearch "$LIB" zebra --members '?BOOKS,"test web",Unknown' --count)"
check "user set: the commentary by name" $'Nave\t1\t-1\nMHCC\t26137\t8' \
    "$("$QMTOOL" fullsearch "$LIB" love --substring --members '"Matthew Henry'"'"'s Concise Commentary",?books')"

# qmtool find: the next book entry or commentary verse whose plain text holds the text.
check "find: a reference written out" "1" "$("$QMTOOL" find "$LIB" nave "john 3:16")"
check "find: letter case ignored" "26137" "$("$QMTOOL" find "$LIB" MHCC LOVED)"
check "find: from a later verse" "26137" "$("$QMTOOL" find "$LIB" MHCC the --from 2)"
"$QMTOOL" find "$LIB" MHCC LOVED --case >"$DIR/out" 2>"$DIR/err"
check "find: nothing found is status 1" "1:" "$?:$(cat "$DIR/out")"
check "find: nothing found is said" "qmtool find: Search text not found in this commentary." "$(cat "$DIR/err")"
"$QMTOOL" find "$LIB" nave zebra >"$DIR/out" 2>"$DIR/err"
check "find: nothing found in a book" "1::qmtool find: Search text not found in this dictionary." \
    "$?:$(cat "$DIR/out"):$(cat "$DIR/err")"
refusal="$("$QMTOOL" find "$LIB" KJV love 2>&1)"
check "find: a Bible is refused" "1:qmtool find: find searches a book or a commentary, not a Bible" \
    "$?:$(head -1 <<<"$refusal")"

refused() { # refused DESCRIPTION STATUS MESSAGE ARGS...
    local description="$1" status="$2" message="$3"
    shift 3
    "$QMTOOL" fullsearch "$@" >/dev/null 2>"$DIR/err"
    local rc=$?
    check "$description: status" "$status" "$rc"
    grep -qF -- "$message" "$DIR/err" || check "$description: message" "$message" "$(cat "$DIR/err")"
}
refused "blank query" 2 "Please enter text to search for." "$LIB" "   "
refused "empty quotes" 2 "Please enter text to search for." "$LIB" ' "" ' 
refused "user set by number" 1 "give the set's members with --members" "$LIB" love --set 5
refused "user set admitting nothing" 1 "No modules to search.  Widen search reference set." "$LIB" love \
    --members "KJV,MHCC"
refused "bad set" 2 "--set must be a number" "$LIB" love --set x
refused "set and module" 2 "only one of --set, --members and --module" "$LIB" love --set 1 --module MHCC
refused "members and module" 2 "only one of --set, --members and --module" "$LIB" love --members ?BOOKS \
    --module MHCC
refused "Strong's-links Bible" 1 "no Bible, book or commentary has the abbreviation \"KJVSL\"" "$LIB" love --module KJVSL
refused "unknown option" 2 "unknown option --whole" "$LIB" love --whole
refused "no library" 1 "pmap.dat file not found" "$DIR/none" love

exit $((failures > 0))
