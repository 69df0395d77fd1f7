#!/usr/bin/env bash
# qmtool info and entry on the fixture modules; every expected line must appear.
set -euo pipefail
QMTOOL="$1" MAKE_FIXTURE="$2" DIR="$3"
rm -rf "$DIR"
"$MAKE_FIXTURE" "$DIR"

fail=0
expect() { # expect "COMMAND OUTPUT" "LINE"
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "missing line: $2"
    echo "in output:"; echo "$1"
    fail=1
  fi
}

out=$("$QMTOOL" info "$DIR/Commentaries/FXC.qmc")
expect "$out" $'kind\tcommentary'
expect "$out" $'abbreviation\tFXC'
expect "$out" $'entries\t2'
expect "$out" $'links current\t1'
expect "$out" $'verses with links\t7'

out=$("$QMTOOL" info "$DIR/Books/FXT.qmk")
expect "$out" $'kind\tbook'
expect "$out" $'entries\t4'
expect "$out" $'entries with text\t3'
expect "$out" $'read-only\t1'

out=$("$QMTOOL" info "$DIR/stgdat.qm4")
expect "$out" $'kind\tstrongs'
expect "$out" $'hebrew words\t8674'
expect "$out" $'greek words\t5624'

out=$("$QMTOOL" entry "$DIR/Commentaries/FXC.qmc" 0)
expect "$out" '<p>In the <b>beginning</b> &amp; before it; see \x05¯;,1+2\x08 and \x03430\x08.</p><p>Hebrew: \x01àìäéí\x08</p>'
out=$("$QMTOOL" entry "$DIR/Commentaries/FXC.qmc" 0 --plain)
expect "$out" 'In the beginning & before it; see John 1:1; Genesis 1:1-3 and H430.'
expect "$out" 'Hebrew: àìäéí'
out=$("$QMTOOL" entry "$DIR/Commentaries/FXC.qmc" 1)
expect "$out" 'No FXC text on this verse.'
out=$("$QMTOOL" entry "$DIR/Commentaries/FXC.qmc" 26136 --plain)
expect "$out" 'Love given. John 3:16-18'
expect "$out" 'Cmt. on Genesis 1:1'
out=$("$QMTOOL" entry "$DIR/Books/FXT.qmk" 2 --plain)
expect "$out" 'See Aaron and 1 John 4:8.'
out=$("$QMTOOL" entry "$DIR/Books/FXT.qmk" 1 --plain)
expect "$out" '“The substance of things hoped for” Hebrews 11:1-6; Hebrews 12:2'

if "$QMTOOL" entry "$DIR/Books/FXT.qmk" 4 2>/dev/null; then echo "entry 4 of 4 was accepted"; fail=1; fi

# qmtool check: the folder as start-up opens it, with the module files it leaves out.
head -c 31102 /dev/zero >"$DIR/pmap.dat"
mkdir -p "$DIR/User"
printf 'not a book' >"$DIR/User/BAD.qmk"
head -c 200 "$DIR/Commentaries/FXC.qmc" >"$DIR/User/MINE.qmc"
cp "$DIR/Commentaries/FXC.qmc" "$DIR/User/MINE.qmc.bak"
out=$("$QMTOOL" check "$DIR")
expect "$out" "left out	$DIR/User/BAD.qmk	File too short for a book module: $DIR/User/BAD.qmk"
expect "$out" "left out	$DIR/User/MINE.qmc	Damaged commentary module $DIR/User/MINE.qmc: the entry table lies outside the file	restorable"
# Restored, the file turns out to be a second copy of a loaded commentary: it loads once.
out=$("$QMTOOL" check "$DIR" --restore)
expect "$out" "restored	$DIR/User/MINE.qmc"
expect "$out" "left out	$DIR/User/MINE.qmc	The abbreviation FXC is already loaded from $DIR/Commentaries/FXC.qmc"
cmp -s "$DIR/User/MINE.qmc" "$DIR/User/MINE.qmc.bak" || { echo "MINE.qmc was not restored"; fail=1; }
# The entry editor's text of an entry, and edited text saved into a user commentary.
out=$("$QMTOOL" edit-text "$DIR/Bibles/KJV.qmb" "$DIR/Commentaries/FXC.qmc" 0)
expect "$out" '<p>In the <b>beginning</b> &amp; before it; see #John 1:1; Genesis 1:1-3| and \x03430\x08.</p><p>Hebrew: \x01àìäéí\x08</p>'
mkdir -p "$DIR/User"
cp "$DIR/Commentaries/FXC.qmc" "$DIR/User/FXC.qmc"
printf '<font color="#FF0000">Called</font> #Rom 8:28|, #nothing| here' >"$DIR/edited.html"
"$QMTOOL" edit-save "$DIR/Bibles/KJV.qmb" "$DIR/User/FXC.qmc" 5 "$DIR/edited.html" >/dev/null
out=$("$QMTOOL" edit-text "$DIR/Bibles/KJV.qmb" "$DIR/User/FXC.qmc" 5)
expect "$out" '<font color="#FF0000">Called</font> #Romans 8:28|, #nothing| here'
if "$QMTOOL" edit-save "$DIR/Bibles/KJV.qmb" "$DIR/Commentaries/FXC.qmc" 5 "$DIR/edited.html" 2>/dev/null; then
  echo "a read-only commentary was written"; fail=1
fi
# A work imported from SWORD into the user's data folder (through a stand-in exporter):
# "modules" reads it after the program folder's modules, as the start-up does, and
# "import-sword --imported" and "--remove" know it by its import record, never a shipped module.
SWORD="$DIR/sword" IMPORTED="$DIR/data/quillmere"
mkdir -p "$SWORD/mods.d" "$SWORD/modules/notes"
printf '[Notes]\nDescription=Notes on One Verse\nModDrv=zCom\nDataPath=./modules/notes/\n' >"$SWORD/mods.d/notes.conf"
printf '%s\n' '$$$Genesis 1:1' 'In the beginning.' >"$DIR/notes.imp"
printf '#!/bin/sh\ncat "%s"\n' "$DIR/notes.imp" >"$DIR/exporter"
chmod +x "$DIR/exporter"
"$QMTOOL" import-sword Notes --sword-path "$SWORD" --to "$IMPORTED" --exporter "$DIR/exporter" >/dev/null ||
  { echo "the stand-in import failed"; fail=1; }
notes=$'commentary\tNotes\tNotes on One Verse\t'"$IMPORTED/Commentaries/Notes.qmc"
expect "$("$QMTOOL" modules "$DIR" --imported-works "$IMPORTED")" "$notes"
expect "$(XDG_DATA_HOME="$DIR/data" "$QMTOOL" modules "$DIR")" "$notes"
expect "$("$QMTOOL" modules "$DIR" --imported-works "$IMPORTED" | head -1 | cut -f1,2,4)" $'bible\tKJV\t'"$DIR/Bibles/KJV.qmb"
expect "$("$QMTOOL" import-sword --imported --to "$IMPORTED")" $'Notes\tcommentary\t'"$IMPORTED/Commentaries/Notes.qmc"
[[ -z "$("$QMTOOL" import-sword --imported --to "$DIR")" ]] || { echo "shipped modules listed as imported"; fail=1; }
expect "$("$QMTOOL" import-sword --remove Notes --to "$IMPORTED")" $'removed\t'"$IMPORTED/Commentaries/Notes.qmc"
[[ -z "$(ls -A "$IMPORTED/Commentaries")" ]] || { echo "left after removal: $(ls -A "$IMPORTED/Commentaries")"; fail=1; }
if "$QMTOOL" modules "$DIR" --imported-works "$IMPORTED" | grep -q Notes; then echo "a removed work is read"; fail=1; fi
exit $fail
