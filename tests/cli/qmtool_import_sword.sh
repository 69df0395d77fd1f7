#!/usr/bin/env bash
# qmtool import-sword on the SWORD works Debian installs (the default library's eight and
# the Treasury of David), on a .zip made here from one of them, and on works written here
# with osis2mod: other versifications (Vulgate, Synodal, Hebrew) with a deuterocanonical
# book, Greek letters, and archives and confs that try to leave their folder. What the imports must hold is worked
# out here from mod2imp's own export, not from the importer.
# Usage: qmtool_import_sword.sh QMTOOL; skipped when SWORD's tools or works are missing.
set -uo pipefail
QMTOOL="$1"
for tool in mod2imp osis2mod python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
WORKS=(engKJV2006eb engWEB2015eb spaRV1909eb StrongsHebrew StrongsGreek Nave MHCC Scofield TDavid)
for work in "${WORKS[@]}"; do
    ls /usr/share/sword/mods.d/ | grep -qix "$work.conf" ||
        { echo "the SWORD work $work is not installed: skipped"; exit 77; }
done
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
source "$(dirname "$0")/check.sh"
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
field() { # field FILE KEY: a value of qmtool info
    "$QMTOOL" info "$1" | awk -F'\t' -v key="$2" '$1 == key { print $2 }'
}
# Verse records with text in an export: "BOOK C:V" keys with C and V from 1, whose markup
# has words outside its tags. Prints one key per line.
verses_with_text() {
    awk '/^\$\$\$/ { if (key != "" && text ~ /[[:alnum:]]/) print key; key = ""; text = "";
                     if ($0 ~ / [1-9][0-9]*:[1-9][0-9]*$/) key = substr($0, 4); next }
         { line = $0; gsub(/<[^>]*>/, "", line); text = text line }
         END { if (key != "" && text ~ /[[:alnum:]]/) print key }' "$1"
}

# --- every installed work of the default library, and the Treasury of David -------------
LIB="$DIR/library"
declare -A KIND=([engKJV2006eb]=bible [engWEB2015eb]=bible [spaRV1909eb]=bible [StrongsHebrew]=book
                 [StrongsGreek]=book [Nave]=book [MHCC]=commentary [Scofield]=commentary [TDavid]=commentary)
declare -A FILE=([engKJV2006eb]=Bibles/engKJV2006eb.qmb [engWEB2015eb]=Bibles/engWEB2015eb.qmb
                 [spaRV1909eb]=Bibles/spaRV1909eb.qmb [StrongsHebrew]=Books/StrongsHebrew.qmk
                 [StrongsGreek]=Books/StrongsGreek.qmk [Nave]=Books/Nave.qmk [MHCC]=Commentaries/MHCC.qmc
                 [Scofield]=Commentaries/Scofield.qmc [TDavid]=Commentaries/TDavid.qmc)
"$QMTOOL" import-sword --list --sword-path /usr/share/sword --to "$LIB" >"$DIR/list" ||
    fail "import-sword --list exits with $?"
for work in "${WORKS[@]}"; do
    grep -qP "^$work\t" "$DIR/list" || fail "$work is not listed"
    grep -qP "^$work\t.*\timported\t" "$DIR/list" && fail "$work is listed as imported before its import"
done
grep -qP "^engWEB2015eb\tBible\ten\tNRSVA\tstrongs\t-\tWorld English Bible with Deuterocanon$" "$DIR/list" ||
    fail "the WEB's line of the list: $(grep engWEB "$DIR/list")"
grep -qP "^MHCC\tcommentary\ten\tKJV\t-\t-\t" "$DIR/list" || fail "the MHCC's line of the list"
grep -qi "^Globals" "$DIR/list" && fail "globals.conf is listed as a work"

for work in "${WORKS[@]}"; do
    "$QMTOOL" import-sword "$work" --sword-path /usr/share/sword --to "$LIB" >"$DIR/$work.out" 2>"$DIR/$work.err" ||
        { fail "importing $work exits with $?: $(cat "$DIR/$work.err")"; continue; }
    file="$LIB/${FILE[$work]}"
    grep -qP "^written\t$file\t[0-9]+$" "$DIR/$work.out" || fail "$work: no written line for $file"
    check "$work: kind" "${KIND[$work]}" "$(field "$file" kind)"
    description="$(sed -n 's/^Description=//p' "/usr/share/sword/mods.d/$(ls /usr/share/sword/mods.d | grep -ix "$work.conf")" |
                   tr -d '\r')"
    title="$(field "$file" title)"
    [[ -n "$title" && "$description" == "$title"* ]] || fail "$work: title \"$title\" is not its description"
done
"$QMTOOL" import-sword --list --sword-path /usr/share/sword --to "$LIB" >"$DIR/list"
for work in "${WORKS[@]}"; do
    grep -qP "^$work\t.*\timported\t" "$DIR/list" || fail "$work is not listed as imported after its import"
done

# The KJV: every verse of its export, with Strong's numbers as the KJVSL form has them.
mod2imp engKJV2006eb >"$DIR/kjv.imp"
check "KJV verses with text" "$(verses_with_text "$DIR/kjv.imp" | wc -l)" \
    "$(field "$LIB/Bibles/engKJV2006eb.qmb" "verses with text")"
check "KJV Strong's numbers" 1 "$(field "$LIB/Bibles/engKJV2006eb.qmb" strongs)"
"$QMTOOL" verse "$LIB/Bibles/engKJV2006eb.qmb" "Gen 1:1" --strongs | grep -q "God<H430>" ||
    fail "the KJV's Genesis 1:1 has no Strong's number after God"
check "KJV: nothing kept in a companion" $'verses kept in the companion\t0' \
    "$(grep -P '^verses kept in the companion\t' "$DIR/engKJV2006eb.out")"
[[ -f "$LIB/Books/engKJV2006eb-Additional.qmk" ]] && fail "the KJV has a companion"

# The WEB: its 66 books on the KJV numbers, every other verse in the companion.
mod2imp engWEB2015eb >"$DIR/web.imp"
verses_with_text "$DIR/web.imp" >"$DIR/web.verses"
mod2imp engKJV2006eb | awk '/^\$\$\$/ { print substr($0, 4) }' | sort >"$DIR/kjv.keys"
sort "$DIR/web.verses" | comm -23 - "$DIR/kjv.keys" >"$DIR/web.outside"
number() { grep -P "^$1\t" "$DIR/engWEB2015eb.out" | cut -f2; }
mapped="$(number "verses mapped")" moved="$(number "verses moved")" kept="$(number "verses kept in the companion")"
check "WEB verses kept in the companion" "$(wc -l <"$DIR/web.outside")" "$kept"
check "WEB: every verse accounted for" "$(wc -l <"$DIR/web.verses")" "$((mapped + moved + kept))"
companion="$LIB/Books/engWEB2015eb-Additional.qmk"
check "WEB companion title" "WEB Additional Books" "$(field "$companion" title)"
chapters="$(sed -E 's/:[0-9]+$//; s/^IV /4 /; s/^III /3 /; s/^II /2 /; s/^I /1 /' "$DIR/web.outside" | sort -u | wc -l)"
check "WEB companion: one entry per chapter" "$chapters" "$(field "$companion" entries)"
"$QMTOOL" entry "$companion" 0 --plain >/dev/null || fail "the companion's first entry does not read"
sirach_first="$(awk '/^\$\$\$Sirach 1:1$/ { getline; gsub(/<[^>]*>/, ""); print; exit }' "$DIR/web.imp" |
                awk '{ print $1, $2, $3 }')"
found=0
for ((k = 0; k < $(field "$companion" entries); k++)); do
    text="$("$QMTOOL" entry "$companion" "$k" --plain)"
    if [[ "$text" == "1 $sirach_first"* ]]; then found=1; break; fi
done
((found)) || fail "no companion entry opens with Sirach 1:1 (\"$sirach_first\")"
echo "WEB: mapped $mapped, moved $moved, kept in the companion $kept"

# --- a .zip as repositories distribute works, made here from the Scofield notes ----------
mkdir -p "$DIR/zip/mods.d"
cp /usr/share/sword/mods.d/scofield.conf "$DIR/zip/mods.d/"
cp -r /usr/share/sword/modules "$DIR/zip/" 2>/dev/null
( cd "$DIR/zip" && python3 - <<'PY'
import zipfile, os
with zipfile.ZipFile("../Scofield.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.write("mods.d/scofield.conf")
    for root, _, files in os.walk("modules/comments/zcom/scofield"):
        for f in files:
            z.write(os.path.join(root, f))
PY
)
"$QMTOOL" import-sword "$DIR/Scofield.zip" --to "$DIR/fromzip" >"$DIR/zip.out" 2>"$DIR/zip.err" ||
    fail "importing Scofield.zip exits with $?: $(cat "$DIR/zip.err")"
cmp -s "$DIR/fromzip/Commentaries/Scofield.qmc" "$LIB/Commentaries/Scofield.qmc" ||
    fail "the Scofield notes from the .zip differ from the installed work's import"

# A .zip with a member that climbs out of its folder: refused, nothing written anywhere.
( cd "$DIR/zip" && python3 - <<'PY'
import zipfile
with zipfile.ZipFile("../evil.zip", "w") as z:
    z.write("mods.d/scofield.conf")
    z.writestr("../escaped.conf", "[Escaped]\nModDrv=zCom\n")
PY
)
if "$QMTOOL" import-sword "$DIR/evil.zip" --to "$DIR/evil" >"$DIR/evil.out" 2>"$DIR/evil.err"; then
    fail "a .zip with ../ was imported"
fi
grep -q "\"../escaped.conf\" would be written outside its folder" "$DIR/evil.err" ||
    fail "the refusal of ../ says: $(cat "$DIR/evil.err")"
[[ -e "$DIR/evil" || -e "$DIR/escaped.conf" ]] && fail "the refused .zip left files"
ls /tmp | grep -q "^escaped.conf$" && fail "the refused .zip wrote outside its folder"

# --- works written here with osis2mod -------------------------------------------------
osis_work() { # NAME VERSIFICATION LANG DESCRIPTION: the OSIS document comes on stdin
    local name="$1" lower
    lower="$(tr 'A-Z' 'a-z' <<<"$name")"
    mkdir -p "$DIR/osis/mods.d" "$DIR/osis/modules/texts/ztext/$lower"
    cat >"$DIR/$name.osis.xml"
    osis2mod "$DIR/osis/modules/texts/ztext/$lower" "$DIR/$name.osis.xml" -v "$2" -z z >"$DIR/$name.osis2mod" 2>&1 ||
        fail "osis2mod $name: $(tail -3 "$DIR/$name.osis2mod")"
    printf '[%s]\nDataPath=./modules/texts/ztext/%s/\nModDrv=zText\nCompressType=ZIP\nBlockType=BOOK\n' \
        "$name" "$lower" >"$DIR/osis/mods.d/$lower.conf"
    printf 'Encoding=UTF-8\nVersification=%s\nLang=%s\nDescription=%s\n' "$2" "$3" "$4" >>"$DIR/osis/mods.d/$lower.conf"
}
osis_header() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">\n'
    printf '<osisText osisIDWork="%s" osisRefWork="Bible" xml:lang="%s"><header><work osisWork="%s"/></header>\n' "$1" "$2" "$1"
}

# Another versification with a deuterocanonical book and a verse the KJV numbering lacks.
{
    osis_header TestDeut en
    cat <<'OSIS'
<div type="book" osisID="Gen"><chapter osisID="Gen.1">
<verse osisID="Gen.1.1">In the beginning God created the heavens and the earth.</verse>
<verse osisID="Gen.1.2">The earth was formless and empty.</verse>
</chapter></div>
<div type="book" osisID="Tob"><chapter osisID="Tob.1">
<verse osisID="Tob.1.1">This is the book of the words of Tobit.</verse>
<verse osisID="Tob.1.2">who in the days of Enemessar was taken captive.</verse>
</chapter></div>
<div type="book" osisID="3John"><chapter osisID="3John.1">
<verse osisID="3John.1.14">but I hope to see you soon.</verse>
<verse osisID="3John.1.15">Peace be to you. The friends greet you.</verse>
</chapter></div>
</osisText></osis>
OSIS
} | osis_work TestDeut NRSVA en "Test Bible with Tobit"
"$QMTOOL" import-sword TestDeut --sword-path "$DIR/osis" --to "$DIR/osislib" >"$DIR/deut.out" 2>"$DIR/deut.err" ||
    fail "importing TestDeut exits with $?: $(cat "$DIR/deut.err")"
check "TestDeut mapped" $'verses mapped\t3' "$(grep -P '^verses mapped\t' "$DIR/deut.out")"
check "TestDeut moved" $'verses moved\t1' "$(grep -P '^verses moved\t' "$DIR/deut.out")"
check "TestDeut in the companion" $'verses kept in the companion\t2' \
    "$(grep -P '^verses kept in the companion\t' "$DIR/deut.out")"
companion="$DIR/osislib/Books/TestDeut-Additional.qmk"
check "Tobit 1 in the companion" "1 This is the book of the words of Tobit. 2 who in the days of Enemessar was taken captive." \
    "$("$QMTOOL" entry "$companion" 0 --plain)"
# The NRSVA's 3 John 1:15 is the end of the KJV's 1:14.
"$QMTOOL" verse "$DIR/osislib/Bibles/TestDeut.qmb" "3 John 1:14" |
    grep -q "but I hope to see you soon. Peace be to you. The friends greet you.$" ||
    fail "3 John 1:14-15 are not joined on the KJV's 1:14"

# Works in other versifications, each verse's text naming its own key ("V-Ps.22.1"). Each
# line: the key written, the KJV verse that must hold it, and how ("title": in small print
# before the verse's text; "-": in the companion, under its own number).
versification_work() { # NAME VERSIFICATION: the lines come on stdin
    local name="$1" v11n="$2" lib="$DIR/v11nlib" total mapped=0 moved=0 kept=0 places
    cat >"$DIR/$name.places"
    {
        osis_header "$name" en
        python3 - "$DIR/$name.places" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
book = chapter = None
for key, *_ in rows:
    b, c, _v = key.split(".")
    if (b, c) != (book, chapter):
        if chapter: print("</chapter>")
        if b != book:
            if book: print("</div>")
            print(f'<div type="book" osisID="{b}">')
        print(f'<chapter osisID="{b}.{c}">')
        book, chapter = b, c
    print(f'<verse osisID="{key}">V-{key}</verse>')
print("</chapter></div></osisText></osis>")
PY
    } | osis_work "$name" "$v11n" en "$name"
    "$QMTOOL" import-sword "$name" --sword-path "$DIR/osis" --to "$lib" >"$DIR/$name.out" 2>"$DIR/$name.err" ||
        { fail "importing $name exits with $?: $(cat "$DIR/$name.err")"; return; }
    local bible="$lib/Bibles/$name.qmb" companion="$lib/Books/$name-Additional.qmk"
    : >"$DIR/$name.found"
    while read -r key place how; do
        if [[ "$place" == "-" ]]; then
            kept=$((kept + 1))
            continue
        fi
        [[ "$key" == "$place" && "$how" != title ]] && mapped=$((mapped + 1)) || moved=$((moved + 1))
        local reference text
        reference="$(sed -E 's/\./ /; s/\./:/' <<<"$place")"
        text="$("$QMTOOL" verse "$bible" "$reference" | cut -f3)"
        if [[ "$how" == title ]]; then
            [[ "$text" == "<<"*"V-$key"*">>"* ]] || fail "$name $key is not the title of $reference: \"$text\""
        else
            [[ " $text " == *" V-$key "* ]] || fail "$name $key is not at $reference: \"$text\""
        fi
    done <"$DIR/$name.places"
    # Every verse the OSIS holds, found once: on the KJV verses named, or in the companion.
    places="$(awk '$2 != "-" { print $2 }' "$DIR/$name.places" | sort -u)"
    check "$name: verses with text" "$(wc -l <<<"$places")" "$("$QMTOOL" search "$bible" V --substring | wc -l)"
    for place in $places; do
        "$QMTOOL" verse "$bible" "$(sed -E 's/\./ /; s/\./:/' <<<"$place")" | cut -f3
    done >>"$DIR/$name.found"
    if ((kept > 0)); then
        for ((k = 0; k < $(field "$companion" entries); k++)); do
            "$QMTOOL" entry "$companion" "$k" --plain
            echo
        done >>"$DIR/$name.found"
        while read -r key place how; do
            [[ "$place" == "-" ]] || continue
            grep -qE "(^| )${key##*.} V-$key( |$)" "$DIR/$name.found" ||
                fail "$name $key is not in the companion under its number"
        done <"$DIR/$name.places"
    fi
    check "$name: each verse once" "$(awk '{ print "V-" $1 }' "$DIR/$name.places" | sort)" \
        "$(grep -oE 'V-[0-9A-Za-z]+\.[0-9]+\.[0-9]+' "$DIR/$name.found" | sort)"
    total="$(grep -c '<verse ' "$DIR/$name.osis.xml")"
    number() { grep -P "^$1\t" "$DIR/$name.out" | cut -f2; }
    check "$name: verses mapped" "$mapped" "$(number "verses mapped")"
    check "$name: verses moved" "$moved" "$(number "verses moved")"
    check "$name: verses kept in the companion" "$kept" "$(number "verses kept in the companion")"
    check "$name: every verse accounted for" "$total" \
        "$(($(number "verses mapped") + $(number "verses moved") + $(number "verses kept in the companion")))"
}
versification_work TestVulg Vulg <<'PLACES'
Gen.1.1 Gen.1.1
Tob.1.1 -
Ps.1.1 Ps.1.1
Ps.2.1 -
Ps.9.1 Ps.9.1 title
Ps.9.2 Ps.9.1
Ps.9.21 Ps.9.20
Ps.9.22 Ps.10.1
Ps.9.39 Ps.10.18
Ps.22.1 Ps.23.1
Ps.50.1 Ps.51.1 title
Ps.50.2 Ps.51.1 title
Ps.50.3 Ps.51.1
Ps.113.9 Ps.115.1
Ps.115.1 Ps.116.10
Ps.147.1 Ps.147.12
Dan.3.23 Dan.3.23
Dan.3.24 -
Dan.3.91 Dan.3.24
Dan.3.98 Dan.4.1
Mark.8.39 Mark.9.1
Mark.9.1 Mark.9.2
PLACES
versification_work TestSynodal Synodal <<'PLACES'
Job.40.1 -
Ps.3.1 Ps.3.1 title
Ps.3.2 Ps.3.1
Ps.3.9 Ps.3.8
Ps.12.6 Ps.13.5
Ps.22.1 Ps.23.1
Ps.141.1 -
Jas.1.1 Jas.1.1
Rom.14.23 Rom.14.23
Rom.14.24 Rom.16.25
Rom.14.26 Rom.16.27
Rom.16.24 Rom.16.24
PLACES
versification_work TestMT MT <<'PLACES'
Gen.32.1 Gen.31.55
Ps.23.1 Ps.23.1
Ps.51.1 Ps.51.1 title
Ps.51.2 Ps.51.1 title
Ps.51.3 Ps.51.1
Joel.3.1 Joel.2.28
Joel.4.21 Joel.3.21
Mal.3.18 Mal.3.18
Mal.3.19 Mal.4.1
Mal.3.24 Mal.4.6
PLACES

# A Bible in Greek letters: refused before conversion, with the work, its language and the reason.
{
    osis_header TestGreek grc
    printf '<div type="book" osisID="John"><chapter osisID="John.1">\n'
    printf '<verse osisID="John.1.1">Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν</verse>\n'
    printf '</chapter></div></osisText></osis>\n'
} | osis_work TestGreek KJV grc "Greek New Testament"
if "$QMTOOL" import-sword TestGreek --sword-path "$DIR/osis" --to "$DIR/greeklib" >/dev/null 2>"$DIR/greek.err"; then
    fail "the Greek work was imported"
fi
check "Greek refusal" "qmtool import-sword: TestGreek (Greek New Testament, language grc) was not imported: its text is written in Greek letters, and module text holds only the letters of Windows-1252." \
    "$(cat "$DIR/greek.err")"
[[ -e "$DIR/greeklib" ]] && fail "the refused Greek work left files"

# A conf whose data path leaves the library's modules folder.
printf '[Escape]\nDataPath=./modules/../../\nModDrv=zText\n' >"$DIR/osis/mods.d/escape.conf"
if "$QMTOOL" import-sword Escape --sword-path "$DIR/osis" --to "$DIR/escapelib" >/dev/null 2>"$DIR/escape.err"; then
    fail "a conf pointing outside its library was imported"
fi
grep -q "points outside the library's modules folder" "$DIR/escape.err" || fail "the escape says: $(cat "$DIR/escape.err")"

# --- exporters that are missing, hang or crash; the earlier import stays ---------------
before="$(sha256sum <"$LIB/Commentaries/Scofield.qmc")"
printf '#!/bin/sh\nexec sleep 1000\n' >"$DIR/hanging" && chmod +x "$DIR/hanging"
printf '#!/bin/sh\nkill -SEGV $$\n' >"$DIR/crashing" && chmod +x "$DIR/crashing"
declare -A EXPECTED=(["$DIR/no-such-mod2imp"]="install it with Debian's package libsword-utils"
                     ["$DIR/hanging"]="ran past its time limit (1 s) and was stopped"
                     ["$DIR/crashing"]="crashed (signal 11)")
for exporter in "${!EXPECTED[@]}"; do
    if "$QMTOOL" import-sword Scofield --sword-path /usr/share/sword --to "$LIB" --exporter "$exporter" \
        --time-limit 1 >/dev/null 2>"$DIR/exporter.err"; then
        fail "import with $exporter succeeded"
    fi
    grep -qi "${EXPECTED[$exporter]}" "$DIR/exporter.err" || fail "$exporter: $(cat "$DIR/exporter.err")"
done
check "Scofield kept through failed imports" "$before" "$(sha256sum <"$LIB/Commentaries/Scofield.qmc")"
leftovers="$(find "$LIB" -name '*.importing*' -o -name '*.tmp-*')"
check "no half-written files" "" "$leftovers"

exit $((failures > 0))
