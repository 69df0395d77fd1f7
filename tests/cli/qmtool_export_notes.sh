#!/usr/bin/env bash
# qmtool export-notes on a user commentary and a user book made here, with the default
# library's KJV for the verse text: every format read back with tools of its own (the HTML
# and Markdown as text, the OpenDocument's content.xml through unzip, the PDF through
# pdftotext). The notes are saved out of Bible order, as the entry editor saves them.
# Usage: qmtool_export_notes.sh QMTOOL MAKE_EMPTY_USER_MODULES DIR; the library is
# $QUILLMERE_LIBRARY (skipped when unset).
set -uo pipefail
QMTOOL="$1" MAKE_MODULES="$2" DIR="$3"
LIB="${QUILLMERE_LIBRARY:-}"
if [[ -z "$LIB" || ! -f "$LIB/Bibles/KJV.qmb" ]]; then
    echo "QUILLMERE_LIBRARY names no built library: skipped"
    exit 77
fi
rm -rf "$DIR"
mkdir -p "$DIR/program/Bibles" "$DIR/program/User" "$DIR/edits"
ln -s "$(cd "$LIB" && pwd)/Bibles/KJV.qmb" "$DIR/program/Bibles/KJV.qmb"
KJV="$DIR/program/Bibles/KJV.qmb"
CMT="$DIR/program/User/MYN.qmc"
BOOK="$DIR/program/User/MYB.qmk"
"$MAKE_MODULES" "$DIR/program/User" "Grace" "Abide" || exit 1

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
# in_order FILE TEXT...: each text found in the file, each after the one before.
in_order() {
    local file="$1" previous=0 line
    shift
    for text in "$@"; do
        line=$(grep -nF -- "$text" "$file" | head -1 | cut -d: -f1)
        if [[ -z "$line" ]]; then fail "$(basename "$file"): no \"$text\""; return; fi
        if ((line < previous)); then fail "$(basename "$file"): \"$text\" comes too early"; fi
        previous=$line
    done
}
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1"): no \"$2\""; }
lacks() { ! grep -qF -- "$2" "$1" || fail "$(basename "$1"): \"$2\" should not be there"; }
# save INDEX HTML: an entry saved as the entry editor saves it.
save() {
    printf '%s' "$3" >"$DIR/edits/$2.html"
    "$QMTOOL" edit-save "$KJV" "$1" "$2" "$DIR/edits/$2.html" >/dev/null || fail "edit-save $1 $2"
}

# Revelation 22:21 first, Genesis last; Genesis 1:1 opens with its range Genesis 1:1-3.
save "$CMT" 31101 '<p>Grace at the end; compare #Gen 1:1| and #Rom 5:8|. Amen — “grace”.</p>'
save "$CMT" 26136 '<p><b>Loved</b> and <i>gave</i>:</p><ul><li>the world</li><li>his Son</li></ul><table border="1"><tr><th>Word</th><th>Meaning</th></tr><tr><td>Cell A</td><td>Cell B</td></tr></table>'
save "$CMT" 0 '<p>#Gen 1:1-3| Creation of light.</p><h3>Light</h3><p>Day one.</p>'
save "$BOOK" 0 '<p>Abide in #John 15:4|; see also Grace.</p>'
save "$BOOK" 1 '<p><b>Grace</b> is favour.</p>'

for format in html md odt pdf; do
    out=$("$QMTOOL" export-notes "$CMT" "$DIR/notes.$format" 2>"$DIR/stderr")
    [[ "$out" == 3 ]] || fail "export-notes $format printed \"$out\", not the 3 notes"
done

# HTML: UTF-8 declared, the notes in Bible order with their verses (the range whole), the
# formatting kept, a reference to an exported note a link to it, any other one plain text.
H="$DIR/notes.html"
has "$H" '<meta charset="utf-8">'
in_order "$H" '<h1>My Notes</h1>' '<h2><a name="v1">Genesis 1:1-3</a></h2>' \
    'In the beginning God created the heaven and the earth.' 'Let there be light' 'Creation of light.' \
    '<h2><a name="v26137">John 3:16</a></h2>' 'For God so loved the world' '<b>Loved</b>' \
    '<li>the world</li>' 'Cell A' '<h2><a name="v31102">Revelation 22:21</a></h2>' \
    'The grace of our Lord Jesus Christ' 'Grace at the end'
has "$H" 'compare <a href="#v1">Genesis 1:1</a> and Romans 5:8.'
has "$H" '<h3>Light</h3>'
has "$H" 'Amen — “grace”.'
has "$H" '<table border="1">'

# Markdown: the same order and text, references plain.
M="$DIR/notes.md"
in_order "$M" '# My Notes' '## Genesis 1:1-3' '> **Gen 1:1-3 (KJV)** 1 In the beginning God created' 'Creation of light.' \
    '## John 3:16' 'For God so loved the world' '**Loved** and *gave*:' '- the world' '|Word  |Meaning|' '|------|-------|' '|Cell A|Cell B |' \
    '## Revelation 22:21' 'Grace at the end; compare Genesis 1:1 and Romans 5:8.'
lacks "$M" '](#'
has "$M" 'Amen — “grace”.'

# OpenDocument: a zip whose first entry names its type; content.xml holds the verse text,
# the table, the list and the link.
O="$DIR/notes.odt"
[[ "$(unzip -p "$O" mimetype 2>/dev/null)" == application/vnd.oasis.opendocument.text ]] || fail "odt: mimetype"
unzip -p "$O" content.xml >"$DIR/content.xml" 2>/dev/null || fail "odt: no content.xml"
xmllint --noout "$DIR/content.xml" 2>/dev/null || fail "odt: content.xml is not well-formed XML"
# The text of each paragraph on a line, to read in order.
sed -e 's#</text:p>#\n#g' -e 's/<[^>]*>//g' "$DIR/content.xml" >"$DIR/content.txt"
in_order "$DIR/content.txt" 'Genesis 1:1-3' 'In the beginning God created' 'John 3:16' 'Cell A' 'Revelation 22:21'
# The range note opens with a link to itself; Revelation's reference to Genesis 1:1 is the second.
xmllint --xpath 'string((//*[local-name()="a"][@*[local-name()="href"]="#v1"])[2])' "$DIR/content.xml" 2>/dev/null |
    grep -qx 'Genesis 1:1' || fail "odt: the reference to Genesis 1:1 is no link to its note"
# Each note's heading holds the bookmark its links lead to.
for anchor in v1 v26137 v31102; do
    xmllint --xpath "count(//*[local-name()='bookmark'][@*[local-name()='name']='$anchor'])" "$DIR/content.xml" \
        2>/dev/null | grep -qx 1 || fail "odt: no bookmark $anchor"
done
# The table follows the list, not inside it, and each cell holds its text.
xmllint --xpath 'string((//*[local-name()="table" and not(ancestor::*[local-name()="list"])]//*[local-name()="table-row"])[2]/*[local-name()="table-cell"][2])' \
    "$DIR/content.xml" 2>/dev/null | tr -s ' \n' ' ' | grep -qx ' *Cell B *' || fail "odt: the table is not whole beside the list"
xmllint --xpath 'string(//*[local-name()="list"]/*[local-name()="list-item"][2])' "$DIR/content.xml" 2>/dev/null |
    tr -s ' \n' ' ' | grep -qx ' *his Son *' || fail "odt: the list lost its items"

# PDF: the text as laid out, in Bible order, references plain.
P="$DIR/notes.txt"
pdftotext "$DIR/notes.pdf" "$P" || fail "pdf: pdftotext"
in_order "$P" 'My Notes' 'Genesis 1:1-3' 'In the beginning God created' 'Creation of light.' 'John 3:16' \
    'For God so loved the world' 'Cell A' 'Revelation 22:21' 'Grace at the end; compare Genesis 1:1 and Romans 5:8.'
has "$P" 'Amen — “grace”.'

# A range: the notes on those verses only.
out=$("$QMTOOL" export-notes "$CMT" "$DIR/range.md" --from "John 1:1" --to Revelation 2>"$DIR/stderr")
[[ "$out" == 2 ]] || fail "--from John --to Revelation printed \"$out\", not 2 notes"
lacks "$DIR/range.md" '## Genesis'
in_order "$DIR/range.md" '## John 3:16' '## Revelation 22:21'

# A user book: its entries in the book's order under their titles, without verse text.
out=$("$QMTOOL" export-notes "$BOOK" "$DIR/book.html" 2>"$DIR/stderr")
[[ "$out" == 2 ]] || fail "book export printed \"$out\""
in_order "$DIR/book.html" '<h1>My Book</h1>' '<h2><a name="entry0">Abide</a></h2>' 'Abide in John 15:4' \
    '<h2><a name="entry1">Grace</a></h2>' '<b>Grace</b> is favour.'
lacks "$DIR/book.html" '<blockquote>'

# Nothing to export leaves the file that was there; a bad format or output is refused.
cp "$H" "$DIR/before.html"
err=$("$QMTOOL" export-notes "$CMT" "$H" --from "Gen 2:1" --to "Gen 2:5" 2>&1 >/dev/null) &&
    fail "an empty range was exported"
grep -qF 'There are no notes in that range.' <<<"$err" || fail "empty range said: $err"
cmp -s "$H" "$DIR/before.html" || fail "the empty export changed the file"
"$QMTOOL" export-notes "$CMT" "$DIR/notes.doc" >/dev/null 2>&1
[[ $? == 2 ]] || fail "an unknown format was not a usage error"
err=$("$QMTOOL" export-notes "$CMT" "$H/inside.html" 2>&1 >/dev/null) && fail "a file as folder was accepted"
cmp -s "$H" "$DIR/before.html" || fail "a failed export changed the file"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "export-notes: 4 formats, a range and a book read back"
