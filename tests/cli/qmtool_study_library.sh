#!/usr/bin/env bash
# qmtool guide and qmtool esi on the default library. What they must list is worked out
# here from other verbs' output (entry texts, tagged verse texts), not from the tools.
# Usage: qmtool_study_library.sh QMTOOL; the library is $QUILLMERE_LIBRARY (skipped when unset).
set -uo pipefail
QMTOOL="$1"
LIB="${QUILLMERE_LIBRARY:-}"
if [[ -z "$LIB" || ! -f "$LIB/Bibles/KJV.qmb" ]]; then
    echo "QUILLMERE_LIBRARY names no built library: skipped"
    exit 77
fi
KJV="$LIB/Bibles/KJV.qmb"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# --- guide, reference mode -------------------------------------------------------------
"$QMTOOL" guide "$LIB" "jn 3:16" >"$DIR/guide" 2>"$DIR/status" || fail "guide exits with $?"
# The lines under one root (up to the next line that is not indented).
under() { awk -v root="$1" '/^[^\t]/ { inside = ($0 == root); next } inside' "$DIR/guide"; }

for abbreviation in KJV RV1909 WEB; do
    under "BIBLES for Joh 3:16" | grep -qP "^\t[^\t]+\t$abbreviation\t26137\$" || fail "Bible $abbreviation not listed"
done

# A commentary is listed under "Commentaries ON" exactly when it has an entry for the verse.
for file in "$LIB"/Commentaries/*.qmc; do
    abbreviation="$("$QMTOOL" info "$file" | awk -F'\t' '$1 == "abbreviation" { print $2 }')"
    listed=0
    under "Commentaries ON Joh 3:16" | grep -qP "^\t[^\t]+\t$abbreviation\t26136\$" && listed=1
    has=1
    [[ "$("$QMTOOL" entry "$file" 26136)" == "No $abbreviation text on this verse." ]] && has=0
    [[ $listed == "$has" ]] || fail "$abbreviation: listed $listed, has an entry $has"
done

# Every Nave's entry listed cites John 3:16 in its text, and SALVATION is among them.
naves="$(grep -P "^\tNave's Topical Bible\tNave\t" "$DIR/guide" | cut -f4)"
[[ -n "$naves" ]] || fail "no Nave's entries listed"
grep -qx 4230 <<<"$naves" || fail "SALVATION (4230) not listed"
for entry in $naves; do
    "$QMTOOL" entry "$LIB/Books/Nave.qmk" "$entry" --plain |
        grep -oP '(?<![123] )John 3:\d+(-\d+)?' | tr -d 'John' | awk -F'[:-]' '
            { first = $2; last = ($3 == "" ? $2 : $3); if (first <= 16 && 16 <= last) found = 1 }
            END { exit !found }' || fail "Nave entry $entry does not cite John 3:16"
done
grep -qP '^\d+ matches\. Click on an item to load in viewer\.$' "$DIR/status" || fail "status: $(cat "$DIR/status")"

# --- indexer ---------------------------------------------------------------------------
for book in Genesis Exodus Leviticus Numbers Deuteronomy Joshua Judges Ruth "1 Samuel" "2 Samuel" "1 Kings" \
    "2 Kings" "1 Chronicles" "2 Chronicles" Ezra Nehemiah Esther Job Psalms Proverbs Ecclesiastes \
    "Song of Solomon" Isaiah Jeremiah Lamentations Ezekiel Daniel Hosea Joel Amos Obadiah Jonah Micah Nahum \
    Habakkuk Zephaniah Haggai Zechariah Malachi Matthew Mark Luke John Acts Romans "1 Corinthians" \
    "2 Corinthians" Galatians Ephesians Philippians Colossians "1 Thessalonians" "2 Thessalonians" \
    "1 Timothy" "2 Timothy" Titus Philemon Hebrews James "1 Peter" "2 Peter" "1 John" "2 John" "3 John" Jude \
    Revelation; do
    "$QMTOOL" verse "$KJV" "$book" --strongs >>"$DIR/kjv" || fail "verse $book"
done
[[ "$(wc -l <"$DIR/kjv")" == 31102 ]] || fail "the KJV dump has $(wc -l <"$DIR/kjv") verses"

# Phrases by hand: a tagged verse splits at its Strong's tags; the text before a tag,
# without supplied words and small-print marks, trimmed to its letters, is the phrase
# of that number when it holds the word. "NUMBER<TAB>PHRASE<TAB>COUNT" for every
# phrase of the three numbers, sorted.
awk -F'\t' -v word=love '
    {
        t = tolower($3)
        gsub(/\[[^]]*\]/, "", t); gsub(/<</, "", t); gsub(/>>/, "", t)
        while (match(t, /<[gh][0-9]+>/)) {
            segment = substr(t, 1, RSTART - 1); number = toupper(substr(t, RSTART + 1, RLENGTH - 2))
            t = substr(t, RSTART + RLENGTH)
            gsub(/^[^a-z]+|[^a-z]+$/, "", segment)
            if (number != "G26" && number != "G25" && number != "H157") continue
            if (match(" " segment " ", "[^a-z]" word "[^a-z]")) count[number "\t" toupper(segment)]++
        }
    }
    END { for (k in count) print k "\t" count[k] }' "$DIR/kjv" | sort >"$DIR/expected"

"$QMTOOL" esi "$LIB" love >"$DIR/esi" || fail "esi exits with $?"
for number in G26 G25 H157; do
    grep -qP "^$number\t" "$DIR/esi" || fail "esi lists no $number"
done
grep -P '^(G26|G25|H157)\t' "$DIR/esi" | sort >"$DIR/actual"
diff "$DIR/expected" "$DIR/actual" >"$DIR/diff" || fail "phrases of G26, G25, H157 differ: $(head -20 "$DIR/diff")"

# The testament switch: only Hebrew numbers for the Old Testament, only Greek for the New.
"$QMTOOL" esi "$LIB" love --ot | cut -f1 | grep -qv '^H' && fail "--ot lists a Greek number"
"$QMTOOL" esi "$LIB" love --nt | cut -f1 | grep -qv '^G' && fail "--nt lists a Hebrew number"
grep -qP '^H157\t' <("$QMTOOL" esi "$LIB" love --ot) || fail "--ot lacks H157"

[[ $failures == 0 ]] && echo "all passed"
exit $((failures > 0))
