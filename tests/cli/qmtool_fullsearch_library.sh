#!/usr/bin/env bash
# qmtool fullsearch over the default library (QUILLMERE_LIBRARY): the hit count of every
# module for "Nicodemus", and the KJV's count against the Bible search through its index.
# Usage: qmtool_fullsearch_library.sh QMTOOL
set -uo pipefail
QMTOOL="$1"
LIB="${QUILLMERE_LIBRARY:-}"
if [[ -z "$LIB" || ! -f "$LIB/Bibles/KJV.qmb" ]]; then
    echo "skipped: QUILLMERE_LIBRARY does not name a built program folder"
    exit 77
fi

source "$(dirname "$0")/check.sh"

counts="$("$QMTOOL" fullsearch "$LIB" Nicodemus --count)" || check "fullsearch status" 0 $?
check "counts per module" $'KJV\t5\nRV1909\t0\nWEB\t5\nNave\t5\nStrGrk\t1\nStrHeb\t0\nWEBAdd\t0\nMHCC\t3\nScofield\t0\nTDavid\t2' "$counts"

# Both searches take whole words without regard to case and read footnotes, so the KJV's
# counts agree.
kjv="$(awk -F'\t' '$1 == "KJV" { print $2 }' <<<"$counts")"
check "KJV against qmtool search" "$("$QMTOOL" search "$LIB/Bibles/KJV.qmb" Nicodemus --count)" "$kjv"

# The verses found are those whose text, read book by book by qmtool verse with footnotes,
# holds the word.
verses=""
for book in Gen Exod Lev Num Deut Josh Judg Ruth 1Sam 2Sam 1Kgs 2Kgs 1Chr 2Chr Ezra Neh Esth Job Ps Prov \
    Eccl Song Isa Jer Lam Ezek Dan Hos Joel Amos Obad Jonah Mic Nah Hab Zeph Hag Zech Mal Matt Mark Luke John \
    Acts Rom 1Cor 2Cor Gal Eph Phil Col 1Thess 2Thess 1Tim 2Tim Titus Phlm Heb Jas 1Pet 2Pet 1John 2John 3John \
    Jude Rev; do
    verses+="$("$QMTOOL" verse "$LIB/Bibles/KJV.qmb" "$book 1:1-255:255" --footnotes)"$'\n'
done
check "every KJV verse read" 31102 "$(grep -c . <<<"$verses")"
check "KJV verses found" "$(awk -F'\t' 'tolower($3) ~ /(^|[^a-z])nicodemus([^a-z]|$)/ { print $1 }' <<<"$verses")" \
    "$("$QMTOOL" fullsearch "$LIB" Nicodemus --module KJV | cut -f2)"

exit $((failures > 0))
