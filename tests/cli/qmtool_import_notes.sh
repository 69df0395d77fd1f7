#!/usr/bin/env bash
# qmtool import-notes on a fixture note set: the count printed, the converted entries read
# back with qmtool entry and info, and the refusals with their messages.
set -euo pipefail
QMTOOL="$1" MAKE_LIBRARY="$2" MAKE_NOTESET="$3" DIR="$4"
rm -rf "$DIR"
"$MAKE_LIBRARY" "$DIR/program"
mkdir -p "$DIR/notes"
"$MAKE_NOTESET" "$DIR/notes/My Notes"

fail=0
expect() { # expect "OUTPUT" "LINE"
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "missing line: $2"
    echo "in output:"; echo "$1"
    fail=1
  fi
}
refused() { # refused "MESSAGE" ARGS...: the import fails and says MESSAGE
  local message="$1"; shift
  local err
  if err=$("$QMTOOL" import-notes "$@" 2>&1 >/dev/null); then echo "accepted: $*"; fail=1; return; fi
  grep -qF -- "$message" <<<"$err" || { echo "expected \"$message\", got: $err"; fail=1; }
}

OUT="$DIR/program/User/MN.qmc"
out=$("$QMTOOL" import-notes "$DIR/notes/My Notes.nmi" "$OUT" --title "My Notes" --abbreviation MN)
expect "$out" "3"

out=$("$QMTOOL" info "$OUT")
expect "$out" $'title\tMy Notes'
expect "$out" $'abbreviation\tMN'
expect "$out" $'entries\t3'
expect "$out" $'read-only\t0'

# References became scripture markup, indented and empty lines paragraphs, other "#" stay.
out=$("$QMTOOL" entry "$OUT" 0)
grep -qF 'See \x05' <<<"$out" || { echo "no scripture reference in: $out"; fail=1; }
grep -qF '\x08, and \x05' <<<"$out" || { echo "the text between references changed: $out"; fail=1; }
grep -qF '\x08.\x0D\x0A<p>  Indented #not a reference\x0D\x0A<p>\x0D\x0ALast #\x0D\x0A' <<<"$out" ||
  { echo "lines not converted as expected: $out"; fail=1; }
out=$("$QMTOOL" entry "$OUT" 0 --plain)
expect "$out" 'See John 3:16, and Romans 5:8.'
expect "$out" 'Indented #not a reference'
expect "$out" 'Last #'
out=$("$QMTOOL" entry "$OUT" 26136 --plain)
expect "$out" 'God so loved the world; compare 1 John 4:9-10 too.'
out=$("$QMTOOL" entry "$OUT" 1)
expect "$out" 'No MN text on this verse.'
out=$("$QMTOOL" entry "$OUT" 31101)
expect "$out" 'Amen.\x0D\x0A'

refused "File already exists. Please try a different abbreviation." \
  "$DIR/notes/My Notes.nmi" "$OUT" --title "Other" --abbreviation MN
refused "Abbreviations may not contain spaces" \
  "$DIR/notes/My Notes.nmi" "$DIR/program/User/x.qmc" --title "Other" --abbreviation "../x"
refused "Unable to import: Missing note set files." \
  "$DIR/notes/None.nmi" "$DIR/program/User/NO.qmc" --title "None" --abbreviation NO
head -c $((31101 * 4)) "$DIR/notes/My Notes.nmi" >"$DIR/notes/Short.nmi"
cp "$DIR/notes/My Notes.nmd" "$DIR/notes/Short.nmd"
refused "Unable to import: NMI file size incorrect." \
  "$DIR/notes/Short.nmi" "$DIR/program/User/SH.qmc" --title "Short" --abbreviation SH
[[ ! -e "$DIR/program/User/SH.qmc" && ! -e "$DIR/program/User/NO.qmc" ]] || { echo "a refused import wrote a file"; fail=1; }

# The names as the old program wrote them, in capitals.
mkdir -p "$DIR/notes/upper"
cp "$DIR/notes/My Notes.nmi" "$DIR/notes/upper/MYNOTES.NMI"
cp "$DIR/notes/My Notes.nmd" "$DIR/notes/upper/MYNOTES.NMD"
out=$("$QMTOOL" import-notes "$DIR/notes/upper/MYNOTES.NMI" "$DIR/program/User/UP.qmc" --title "Upper" --abbreviation UP)
expect "$out" "3"

# What stands where a file should is named; a pipe does not make the import wait.
cp "$DIR/notes/My Notes.nmi" "$DIR/notes/Dir.nmi"
mkdir "$DIR/notes/Dir.nmd"
refused "Unable to import: \"$DIR/notes/Dir.nmd\" is a folder, not a note set file." \
  "$DIR/notes/Dir.nmi" "$DIR/program/User/DI.qmc" --title "Dir" --abbreviation DI
cp "$DIR/notes/My Notes.nmi" "$DIR/notes/Pipe.nmi"
mkfifo "$DIR/notes/Pipe.nmd"
refused "Unable to import: \"$DIR/notes/Pipe.nmd\" is a named pipe, not a note set file." \
  "$DIR/notes/Pipe.nmi" "$DIR/program/User/PI.qmc" --title "Pipe" --abbreviation PI
# An output that is a folder is not taken for a missing Bible.
for folder in "$DIR/program/User" "$DIR/program/User/"; do
  refused "the output must be a file (a .qmc name), not the folder \"$folder\"" \
    "$DIR/notes/My Notes.nmi" "$folder" --title "Folder" --abbreviation FO
done

# A start offset out of order leaves out that note only, and says so.
cp "$DIR/notes/My Notes.nmi" "$DIR/notes/Damaged.nmi"
cp "$DIR/notes/My Notes.nmd" "$DIR/notes/Damaged.nmd"
printf '\xa0\x86\x01\x00' | dd of="$DIR/notes/Damaged.nmi" bs=1 seek=4 conv=notrunc status=none
out=$("$QMTOOL" import-notes "$DIR/notes/Damaged.nmi" "$DIR/program/User/DA.qmc" --title "Damaged" \
  --abbreviation DA 2>"$DIR/err")
expect "$out" "3"
expect "$(cat "$DIR/err")" "1 note was skipped: its start offset in the note set index is out of order."
out=$("$QMTOOL" entry "$DIR/program/User/DA.qmc" 26136 --plain)
expect "$out" 'God so loved the world; compare 1 John 4:9-10 too.'

exit $fail
