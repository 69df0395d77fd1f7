#!/usr/bin/env bash
# qmtool bench on a full-size fixture program folder: every operation is timed and each
# row of the table is well formed; a folder without a library is refused.
# Usage: qmtool_bench.sh QMTOOL MAKE_FIXTURE_LIBRARY
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/lib" || exit 1

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

table="$("$QMTOOL" bench "$DIR/lib")" || fail "bench exits with $?"
[[ "$(head -n 1 <<<"$table")" == $'operation\truns\tmedian\tminimum' ]] || fail "header: $(head -n 1 <<<"$table")"

for operation in "open the library as start-up does" "open KJV alone" "open KJV and search it for \"love\"" \
    "About box test: 11 passes" "KJV search, word \"love\": " "KJV search, phrase \"in the beginning\"" \
    "KJV search, Strong's G26" "KJV search, wildcard \"*ness\"" "KJV search, case-sensitive \"LORD\"" \
    "KJV query typed letter by letter, \"love -hate\": slowest keystroke" \
    "verse-link rebuild of the largest commentary" "full search, read every verse and entry only" \
    "full search for \"love\", whole words: " "full search for \"love\", case-sensitive, substrings: " \
    "topic and verse guide, \"John 3:16\"" \
    "topic and verse guide, \"grace\"" "English-Strong's index of \"love\", both testaments"; do
    grep -qF "$operation" <<<"$table" || fail "no row for: $operation"
done

# Each row: operation, a positive run count, then median and minimum with their unit.
to_ns() { # NUMBER UNIT
    case "$2" in
        ms) awk -v x="$1" 'BEGIN { printf "%d", x * 1000000 }' ;;
        µs) awk -v x="$1" 'BEGIN { printf "%d", x * 1000 }' ;;
        *) echo -1 ;;
    esac
}
while IFS=$'\t' read -r operation runs median minimum rest; do
    [[ -n "$operation" && -z "$rest" && "$runs" =~ ^[1-9][0-9]*$ ]] || { fail "row: $operation"; continue; }
    read -r mvalue munit <<<"$median"
    read -r nvalue nunit <<<"$minimum"
    m=$(to_ns "$mvalue" "$munit")
    n=$(to_ns "$nvalue" "$nunit")
    ((m > 0 && n > 0 && n <= m)) || fail "times of \"$operation\": median $median, minimum $minimum"
done < <(tail -n +2 <<<"$table")

"$QMTOOL" bench "$DIR/empty" >/dev/null 2>"$DIR/err"
rc=$?
((rc == 1)) || fail "a folder without a library gives $rc"
grep -q "pmap.dat file not found" "$DIR/err" || fail "message: $(cat "$DIR/err")"

exit $((failures > 0))
