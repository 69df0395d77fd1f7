#!/usr/bin/env bash
# qmtool plan: the built-in plans; every day of a plan, read back through qmtool parse on the
# KJV of the small program folder, is exactly the next stretch of the plan's books, with the
# verse count the listing gives; the references name the same verses with or without a
# Bible; custom plans; refused arguments.
# Usage: qmtool_plan.sh QMTOOL MAKE_FIXTURE_LIBRARY
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/lib" || exit 1
KJV="$DIR/lib/Bibles/KJV.qmb"

source "$(dirname "$0")/check.sh"

check "list" $'year\t365\tThe whole Bible in a year\nnt90\t90\tThe New Testament in 90 days\npsalms-proverbs\t31\tPsalms and Proverbs in a month' \
    "$("$QMTOOL" plan --list)"

# The verse number of a reference, by qmtool parse.
verse() { "$QMTOOL" parse "$KJV" "$1" | sed -n '2s/\t.*//p'; }

# covers DESCRIPTION FIRST-REFERENCE LAST-REFERENCE DAYS PLAN-ARGUMENTS...
covers() {
    local description="$1" first last days="$4" expected listing
    first="$(verse "$2")"
    last="$(verse "$3")"
    shift 4
    listing="$("$QMTOOL" plan "$@")" || { check "$description: status" 0 $?; return; }
    check "$description: same with the Bible named" "$listing" "$("$QMTOOL" plan "$@" --bible "$KJV")"
    check "$description: days" "$days" "$(wc -l <<<"$listing")"
    expected="$first"
    local day count references start end
    while IFS=$'\t' read -r day count references; do
        # Each reference of the day is read back alone ("; 1 John" would continue a list of
        # chapters); together they make one run of verses.
        local lines
        lines="$("$QMTOOL" plan "$@" --day "$day")"
        check "$description day $day: --day" "${references//; /$'\n'}" "$lines"
        start="" end=""
        while IFS= read -r reference; do
            while IFS=$'\t' read -r range_start range_end; do
                [[ -z "$start" ]] && start="$range_start"
                [[ -n "$end" && "$range_start" != $((end + 1)) ]] &&
                    check "$description day $day ($reference): joined" "$((end + 1))" "$range_start"
                end="$range_end"
            done < <("$QMTOOL" parse "$KJV" "$reference" | tail -n +2)
        done <<<"$lines"
        check "$description day $day ($references): first verse" "$expected" "$start"
        check "$description day $day ($references): verse count" "$count" "$((end - start + 1))"
        expected=$((end + 1))
    done <<<"$listing"
    check "$description: last verse" "$((last + 1))" "$expected"
}

covers "year" "Gen 1:1" "Rev 22:21" 365 year
covers "nt90" "Mt 1:1" "Rev 22:21" 90 nt90
covers "psalms-proverbs" "Psalm 1:1" "Prov 31:31" 31 psalms-proverbs
covers "Romans to Galatians" "Rom 1:1" "Gal 6:18" 20 custom --books Rom-Gal --days 20
covers "Obadiah, a book of one chapter" "Obad 1:1" "Obad 1:21" 3 custom --books obadiah --days 3
covers "Jude to Revelation" "Jude 1:1" "Rev 22:21" 12 custom --books 65-66 --days 12

# Genesis 1-3 is 80 verses, the chapter end nearest the average day of 85.2 verses.
check "year, day 1" "Gen 1-3" "$("$QMTOOL" plan year --day 1)"

refused() { # refused DESCRIPTION STATUS MESSAGE ARGS...
    local description="$1" status="$2" message="$3"
    shift 3
    "$QMTOOL" plan "$@" >/dev/null 2>"$DIR/err"
    local rc=$?
    check "$description: status" "$status" "$rc"
    grep -qF -- "$message" "$DIR/err" || check "$description: message" "$message" "$(cat "$DIR/err")"
}
refused "no plan" 2 "one plan is needed"
refused "unknown plan" 2 'there is no plan "month"' month
refused "day past the end" 1 "the plan has days 1 to 365" year --day 366
refused "day 0" 2 "--day must be a number from 1" year --day 0
refused "custom without days" 2 "a custom plan needs --books and --days" custom --books Rom-Gal
refused "custom with 0 days" 2 "--days must be a number from 1" custom --books Rom --days 0
refused "ambiguous book" 1 'no single book is called "Phi"' custom --books Phi-Col --days 3
refused "books reversed" 1 "the last book comes before the first" custom --books Gal-Rom --days 3
refused "more days than verses" 1 "a plan of those books takes from 1 to 21 days" custom --books Obad --days 22
refused "books for a built-in plan" 2 "--books and --days belong to the custom plan" year --books Rom
refused "missing Bible" 1 "$DIR/none.qmb" year --bible "$DIR/none.qmb"

exit $((failures > 0))
