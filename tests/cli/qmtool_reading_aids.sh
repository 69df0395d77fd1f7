#!/usr/bin/env bash
# qmtool devotion and qmtool images on the small program folder: the reading of a day (the
# next one for a day the list lacks, the first after the last line), skipped lines, the
# picture tree, the Images menu and the names "qmimage:" links find.
# Usage: qmtool_reading_aids.sh QMTOOL MAKE_FIXTURE_LIBRARY
set -uo pipefail
QMTOOL="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
"$2" "$DIR/lib" || exit 1
LIB="$DIR/lib"

source "$(dirname "$0")/check.sh"

printf '01/01/AM/0001\r\n01/01/PM/0002\r\n03/01/AM/6619\r\n03/01/PM/797E\r\nnot a reading\r\n' >"$LIB/devotion.dys"
check "morning" $'01/01/AM\t1\tGenesis 1:1' "$("$QMTOOL" devotion "$LIB" 01/01 am 2>/dev/null)"
check "evening, upper case" $'01/01/PM\t2\tGenesis 1:2' "$("$QMTOOL" devotion "$LIB" 1/1 PM 2>/dev/null)"
check "02/29: the next day" $'03/01/AM\t26137\tJohn 3:16' "$("$QMTOOL" devotion "$LIB" 02/29 pm 2>/dev/null)"
check "12/31: from the start" $'01/01/AM\t1\tGenesis 1:1' "$("$QMTOOL" devotion "$LIB" 12/31 pm 2>/dev/null)"
"$QMTOOL" devotion "$LIB" 03/01 pm >/dev/null 2>"$DIR/err"
grep -qF "1 lines of devotion.dys are not readings" "$DIR/err" || check "skipped lines" "reported" "$(cat "$DIR/err")"
grep -qF "abbreviation SME is loaded" "$DIR/err" || check "no SME" "reported" "$(cat "$DIR/err")"

refused() { # refused DESCRIPTION STATUS MESSAGE ARGS...
    local description="$1" status="$2" message="$3"
    shift 3
    "$QMTOOL" "$@" >/dev/null 2>"$DIR/err"
    local rc=$?
    check "$description: status" "$status" "$rc"
    grep -qF -- "$message" "$DIR/err" || check "$description: message" "$message" "$(cat "$DIR/err")"
}
refused "no such month" 2 "the day must be MM/DD" devotion "$LIB" 13/01 am
refused "no time" 2 "the time must be am or pm" devotion "$LIB" 01/01 noon
rm "$LIB/devotion.dys"
refused "no devotion.dys" 1 "devotion.dys is missing or holds none" devotion "$LIB" 01/01 am

mkdir -p "$LIB/Images/Maps/Old" "$LIB/Images/Empty"
touch "$LIB/Images/Maps/Jerusalem.jpg" "$LIB/Images/Maps/Old/Temple.PNG" "$LIB/Images/Ark.png" \
      "$LIB/Images/notes.txt" "$LIB/outside.png"
check "tree" $'Images\tImages\n\tEmpty\tEmpty\n\tMaps\tMaps\n\t\tOld\tMaps/Old\n\t\t\tTemple\tMaps/Old/Temple.PNG\n\t\tJerusalem\tMaps/Jerusalem.jpg\n\tArk\tArk.png' \
    "$("$QMTOOL" images "$LIB" 2>/dev/null)"
check "count" "3 images." "$("$QMTOOL" images "$LIB" 2>&1 >/dev/null)"
check "menu" $'Old\tMaps/Old\nMaps\tMaps' "$("$QMTOOL" images "$LIB" --menu)"
check "find, case and backslashes" "$LIB/Images/Maps/Old/Temple.PNG" "$("$QMTOOL" images "$LIB" --find 'maps\OLD\temple.png')"
refused "out of the folder" 1 "Error: Image not found." images "$LIB" --find ../outside.png
refused "absolute" 1 "Error: Image not found." images "$LIB" --find "$LIB/outside.png"

exit $((failures > 0))
