#!/usr/bin/env bash
# qmtool parallel on the fixture program folder: the parallel view's page in columns and in
# rows, the commentary column, what Copy Chapter in Parallel copies, and the errors. The
# fixture WEB's verse texts are their own references ("Joh 3:16"); the KJV's text of a verse
# is taken from qmtool verse.
set -uo pipefail
QMTOOL="$1" MAKE_FIXTURE="$2" DIR="$3"
rm -rf "$DIR"
"$MAKE_FIXTURE" "$DIR" || exit 1
source "$(dirname "$0")/check.sh"

kjv316="$("$QMTOOL" verse "$DIR/Bibles/KJV.qmb" "John 3:16" | cut -f3)"
[[ -n "$kjv316" ]] || { echo "FAIL: qmtool verse gives no KJV text"; exit 1; }

page="$("$QMTOOL" parallel "$DIR" "John 3:16" --bibles WEB,KJV)"
check "header names the Bibles in column order" '<tr><th></th><th align=left>WEB</th><th align=left>KJV</th></tr>' \
  "$(grep -o '<tr><th>.*</th></tr>' <<<"$page")"
row="$(grep -o '<tr><td valign=top><a name="#26137">.*' <<<"$page" | sed 's|</tr>.*|</tr>|')"
check "the verse's row starts with its label" \
  "<tr><td valign=top><a name=\"#26137\"><b>3:16</b></a>" "${row%%</a>*}</a>"
check "WEB cell first" '<td valign=top>Joh 3:16 </td>' "$(grep -o '<td valign=top>Joh 3:16 </td>' <<<"$row")"
web_at="${row%%Joh 3:16 *}"
kjv_at="${row%%"${kjv316:0:7}"*}"
(( ${#web_at} < ${#kjv_at} && ${#kjv_at} < ${#row} )) || check "KJV cell after the WEB cell" "after" "$row"
check "one row per verse of John 3" 36 "$(grep -o '<a name="#' <<<"$page" | wc -l)"

page="$("$QMTOOL" parallel "$DIR" "John 3:16" --bibles WEB,KJV --commentary MHCC)"
row="$(grep -o '<tr><td valign=top><a name="#26137">.*' <<<"$page" | sed 's|</tr>.*|</tr>|')"
[[ "$row" == *'<a href="lc:0,26136">'*'God so loved the world.'*'</td></tr>' ]] ||
  check "the commentary's section in the last column" "...God so loved the world.</td></tr>" "$row"
check "the commentary column's header" 1 "$(grep -c '>MHCC</th></tr>' <<<"$page")"

page="$("$QMTOOL" parallel "$DIR" "John 3:16" --bibles WEB,KJV --rows)"
group="$(grep -o '<a name="#26137">.*' <<<"$page" | sed 's|<a name="#26138">.*||')"
check "rows: the label first" '<a name="#26137"><b>John&nbsp;3:16</b></a>' "${group%%</a>*}</a>"
[[ "$group" == *'</td></tr><tr><td valign=top><b>WEB</b></td><td valign=top>Joh 3:16 </td></tr><tr><td valign=top><b>KJV</b></td>'* ]] ||
  check "rows: a row per Bible, in their order" "WEB row, then KJV row" "$group"

copy="$("$QMTOOL" parallel "$DIR" "John 3:16" --bibles WEB,KJV --copy | tr -d '\r')"
check "copy: the verse, a line per Bible" "$(printf 'John 3:16\nWEB\tJoh 3:16\nKJV\t%s' "$kjv316")" \
  "$(grep -A2 -x 'John 3:16' <<<"$copy")"
check "copy: a blank line between verses" "" "$(grep -A3 -x 'John 3:16' <<<"$copy" | tail -1)"
html="$("$QMTOOL" parallel "$DIR" "John 3:16" --bibles WEB,KJV --copy-html)"
table='<table border=1 cellspacing=0 cellpadding=2><tr><th></th><th>WEB</th><th>KJV</th></tr>'
check "copy as HTML: a table with a column per Bible" "$table" "${html:0:${#table}}"

for args in "--bibles KJV" "--bibles KJV,NONE" "--bibles WEB,KJV,WEB,KJV,WEB,KJV,WEB,KJV,WEB" \
            "--bibles WEB,KJV --copy --copy-html" "--bibles WEB,KJV --commentary NONE" ""; do
  if "$QMTOOL" parallel "$DIR" "John 3:16" $args >/dev/null 2>&1; then
    echo "FAIL: accepted: parallel $args"; failures=$((failures + 1))
  fi
done
exit $((failures > 0))
