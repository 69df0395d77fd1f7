#!/usr/bin/env bash
# qmtool build on small exports of each kind: the modules open and read back, the
# reports name what was left out, and bad arguments fail with a usage message.
set -euo pipefail
QMTOOL="$1" DIR="$2"
rm -rf "$DIR"
mkdir -p "$DIR"

fail=0
expect() { # expect "COMMAND OUTPUT" "LINE"
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "missing line: $2"
    echo "in output:"; echo "$1"
    fail=1
  fi
}

cat > "$DIR/bible.imp" <<'IMP'
$$$[ Module Heading ]

$$$Genesis 0:0
<title type="main">Genesis</title> <div sID="p1" type="x-p"/>
$$$Genesis 1:1
In the <w lemma="strong:H7225">beginning</w> <w lemma="strong:H0430">God</w><note placement="foot">Heb. Elohim</note><w lemma="strong:H1254">created</w>.
$$$Tobit 1:1
Not a KJV book.
IMP
out=$("$QMTOOL" build bible - "$DIR/Bibles/TST.qmb" --title "Test Bible" --abbreviation TST --strongs \
  --paragraph-map "$DIR/pmap.dat" < "$DIR/bible.imp")
expect "$out" $'verses with text\t1'
expect "$out" $'report\t1\trecords of books outside the 66-book canon dropped'
# With a companion, the verse outside the KJV canon is kept there instead of dropped.
out=$("$QMTOOL" build bible - "$DIR/Bibles/TSC.qmb" --title "Test Bible" --abbreviation TSC \
  --companion "$DIR/Books/TSC-Additional.qmk" < "$DIR/bible.imp")
expect "$out" $'verses mapped\t1'
expect "$out" $'verses kept in the companion\t1'
expect "$out" $'report\t1\tverses of books outside the KJV canon kept in the companion'
expect "$("$QMTOOL" info "$DIR/Books/TSC-Additional.qmk")" $'title\tTSC Additional Books'
expect "$("$QMTOOL" entry "$DIR/Books/TSC-Additional.qmk" 0 --plain)" "1 Not a KJV book."
out=$("$QMTOOL" verse "$DIR/Bibles/TST.qmb" "Gen 1:1" --strongs --footnotes)
expect "$out" $'1\tGenesis 1:1\tIn the beginning<H7225> God<H430> {Heb. Elohim} created<H1254>.'
out=$("$QMTOOL" verse "$DIR/Bibles/TST.qmb" "Gen 1:1")
expect "$out" $'1\tGenesis 1:1\tIn the beginning God created.'
[[ $(head -c 1 "$DIR/pmap.dat" | od -An -tu1 | tr -d ' ') == 1 ]] || { echo "pmap.dat does not mark Genesis 1:1"; fail=1; }

# A verse map puts a record where the KJV numbers its verse.
printf '$$$Jonah 2:1\nMAS Jehov\xc3\xa1 hab\xc3\xada prevenido un gran pez\n' > "$DIR/spanish.imp"
out=$("$QMTOOL" build bible "$DIR/spanish.imp" "$DIR/Bibles/ES.qmb" --title "Spanish" --abbreviation ES \
  --verse-map rv1909)
expect "$out" $'report\t1\tverses renumbered by the verse map: Jonah 2'
out=$("$QMTOOL" verse "$DIR/Bibles/ES.qmb" "Jonah 1:17")
expect "$out" $'22549\tJonah 1:17\tMAS Jehov\xc3\xa1 hab\xc3\xada prevenido un gran pez'
if "$QMTOOL" build bible "$DIR/spanish.imp" "$DIR/X.qmb" --title X --abbreviation X --verse-map KJ 2>"$DIR/err"; then
  echo "a Bible was built with an unknown verse map"; fail=1
fi
grep -qF 'unknown verse map "KJ" (known: RV1909)' "$DIR/err" || { echo "no message for the unknown map"; cat "$DIR/err"; fail=1; }

# An export in the Hebrew numbering: Malachi 3:19-20 are the KJV's Malachi 4:1-2, and the
# title of Psalm 3 opens its first verse; the companion is not needed.
printf '$$$Malachi 3:19
For, behold, the day cometh
$$$Malachi 3:20
But unto you that fear my name
$$$Psalms 3:1
A Psalm of David
$$$Psalms 3:2
LORD, how are they increased
' > "$DIR/hebrew.imp"
out=$("$QMTOOL" build bible "$DIR/hebrew.imp" "$DIR/Bibles/HE.qmb" --title "Hebrew" --abbreviation HE \
  --versification MT --companion "$DIR/Books/HE-Additional.qmk")
expect "$out" $'verses mapped\t0'
expect "$out" $'verses moved\t4'
expect "$out" $'verses kept in the companion\t0'
out=$("$QMTOOL" verse "$DIR/Bibles/HE.qmb" "Mal 4:2" | cut -f2-)
expect "$out" $'Malachi 4:2\tBut unto you that fear my name'
out=$("$QMTOOL" verse "$DIR/Bibles/HE.qmb" "Ps 3:1" | cut -f2-)
expect "$out" $'Psalms 3:1\t<<A Psalm of David>> LORD, how are they increased'
if "$QMTOOL" build bible "$DIR/hebrew.imp" "$DIR/X.qmb" --title X --abbreviation X --versification Hebrew 2>"$DIR/err"; then
  echo "a Bible was built with an unknown versification"; fail=1
fi
grep -qF 'unknown versification "Hebrew" (known: KJV, KJVA, ' "$DIR/err" || { echo "no message for the unknown versification"; cat "$DIR/err"; fail=1; }

# A Greek lexicon entry whose derivation stands outside its definition keeps it, and the
# report says that no English word of the source went missing.
cat > "$DIR/greek.imp" <<'IMP'
$$$00615
<entryFree n="00615"> <orth>ἀποκτείνω</orth> <orth type="writing">A)POKTEI/NW</orth> <orth rend="bold" type="trans">apokteínō</orth> <pron rend="italic">ap-ok-ti'-no</pron><lb/> <lb/> from <ref target="StrongsGreek:575">G575</ref> and <orth>κτείνω</orth> <orth type="writing">KTEI/NW</orth> <orth rend="bold" type="trans">kteínō</orth> (to slay);<lb/> <def>to kill outright:--put to death, kill, slay. </def> </entryFree>
IMP
out=$("$QMTOOL" build book "$DIR/greek.imp" "$DIR/Books/StrongsGreek.qmk" --title "Greek" --abbreviation StrGrk \
  --lexicon greek)
expect "$out" $'report\t0\tlexicon entries whose English words differ from the source'
out=$("$QMTOOL" entry "$DIR/Books/StrongsGreek.qmk" 614 --plain)
grep -qxF "from G575 and kteinw kteíno (to slay);" <<<"$out" && grep -qxF "to kill outright:--put to death, kill, slay." <<<"$out" ||
  { echo "G615 lost its derivation: $out"; fail=1; }

cat > "$DIR/commentary.imp" <<'IMP'
$$$Genesis 1:1
<hi type="bold">Verses 1-2</hi> See <reference osisRef="John.1.1">Joh 1:1</reference>.
IMP
out=$("$QMTOOL" build commentary "$DIR/commentary.imp" "$DIR/Commentaries/TC.qmc" --title "Test" --abbreviation TC)
expect "$out" $'entries\t1'
out=$("$QMTOOL" info "$DIR/Commentaries/TC.qmc")
expect "$out" $'entries\t1'
expect "$out" $'links current\t1'
expect "$out" $'verses with links\t1'

cat > "$DIR/book.imp" <<'IMP'
$$$beta
<def>See <ref target="Nave:ALPHA">ALPHA</ref>, <ref osisRef="Mark.14.36">Mr 14:36</ref></def>
$$$ALPHA
<def>First</def>
IMP
"$QMTOOL" build book "$DIR/book.imp" "$DIR/Books/TB.qmk" --title "Test Book" --abbreviation TB > /dev/null
out=$("$QMTOOL" entry "$DIR/Books/TB.qmk" 1 --plain)
expect "$out" $'See ALPHA, Mark 14:36'

if "$QMTOOL" build book "$DIR/book.imp" "$DIR/Books/X.qmk" --abbreviation X 2>"$DIR/err"; then
  echo "a book without a title was built"; fail=1
fi
grep -q -- "--title is needed" "$DIR/err" || { echo "no message for the missing title"; cat "$DIR/err"; fail=1; }
if "$QMTOOL" build bible "$DIR/missing.imp" "$DIR/X.qmb" --title X --abbreviation X 2>"$DIR/err"; then
  echo "a Bible was built from a missing export"; fail=1
fi
grep -q "cannot read the export" "$DIR/err" || { echo "no message for the missing export"; cat "$DIR/err"; fail=1; }
exit $fail
