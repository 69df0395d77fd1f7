#!/usr/bin/env bash
# qmtool page on the fixture program folder: the Bible pane's chapter page with the links of
# the folder's modules, its layouts, and entry pages.
set -euo pipefail
QMTOOL="$1" MAKE_FIXTURE="$2" DIR="$3"
rm -rf "$DIR"
"$MAKE_FIXTURE" "$DIR"

fail=0
check() { # check NAME ACTUAL EXPECTED
  if [[ "$2" != "$3" ]]; then
    echo "$1:"; echo "  expected: $3"; echo "  actual:   $2"
    fail=1
  fi
}

table='<table cellspacing=0 cellpadding=2>'
out=$("$QMTOOL" page "$DIR/Bibles/KJV.qmb" "Gen 1:5")
row1='<tr><td valign=top><a name="#1"><b>Genesis&nbsp;1:1</b></a></td><td valign=top>Gen 1:1 </td><td valign=top></td><td valign=top><font size=-1><b>1.</b>  <a href="lc:0,0"><font color="008080">FXC</font></a></font></td></tr>'
row2='<tr><td valign=top><a name="#2"><b>Genesis&nbsp;1:2</b></a></td><td valign=top>Gen 1:2 </td><td valign=top></td><td></td></tr>'
check "chapter start" "${out:0:$((${#table} + ${#row1} + ${#row2}))}" "$table$row1$row2"
next='</table><p align="right"><font size=-1><a href="lp:32">Next Chapter</a></font></p>'
check "chapter end" "${out: -${#next}}" "$next"

out=$("$QMTOOL" page "$DIR/Bibles/KJV.qmb" "Exodus 4:14" --bare --lines)
line14='<a name="#1616"><b>Exodus&nbsp;4:14</b></a>&nbsp;Exod 4:14 <br>'
[[ "$out" == *"$line14"* ]] || { echo "--bare --lines: no plain line for Exodus 4:14"; fail=1; }
with=$("$QMTOOL" page "$DIR/Bibles/KJV.qmb" "Exodus 4:14" --lines)
[[ "$with" == *'Exod 4:14 <br><font size=-1> <a href="ld:0,1616"><font color="808000">FXT</font></a></font><br>'* ]] ||
  { echo "--lines: no book link under Exodus 4:14"; fail=1; }

out=$("$QMTOOL" page "$DIR/Bibles/KJV.qmb" "Jude 1" --paragraphs)
check "paragraphs" "${out:0:60}" '<a name="#30674"><sup>1</sup></a>&nbsp;Jude 1:1  <a name="#3'

out=$("$QMTOOL" page "$DIR/Commentaries/FXC.qmc" 0)
check "commentary entry" "$out" '<title>Genesis 1:1</title><font size=+1><b>Genesis 1:1</b></font><br><p>In the <b>beginning</b> &amp; before it; see <a href="vr:¯;"><b>John</b> 1:1</a><a href="vr:1+2">; <b>Genesis</b> 1:1-3</a> and <a href="h:430">430</a>.</p><p>Hebrew: <font face="Basic Hebrew" size=+1>àìäéí</font></p> <p>'
out=$("$QMTOOL" page "$DIR/Books/FXT.qmk" 2)
check "book entry" "$out" '<title>Love</title><font size=+1><b>Love</b></font><br>See <a href="cen:$0">Aaron</a> and <a href="vr:Ås"><b>1 John</b> 4:8</a>. <p>'

for args in "Books/FXT.qmk 4" "Bibles/KJV.qmb nowhere" "Bibles/KJV.qmb Gen --strongs"; do
  set -- $args
  if "$QMTOOL" page "$DIR/$1" "${@:2}" >/dev/null 2>&1; then echo "accepted: page $args"; fail=1; fi
done
exit $fail
