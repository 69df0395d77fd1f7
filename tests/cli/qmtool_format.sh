#!/usr/bin/env bash
# qmtool format on the fixture program folder: the styles, HTML, the Strong's twin, the
# copy limit of Bibles other than the KJV and the errors. The fixture WEB's verse texts are
# their own references ("Joh 3:16"), the KJV's are Strong's-tagged.
set -euo pipefail
QMTOOL="$1" MAKE_FIXTURE="$2" DIR="$3"
rm -rf "$DIR"
"$MAKE_FIXTURE" "$DIR"
WEB="$DIR/Bibles/WEB.qmb" KJV="$DIR/Bibles/KJV.qmb"

fail=0
check() { # check NAME ACTUAL EXPECTED
  if [[ "$2" != "$3" ]]; then
    echo "$1:"; echo "  expected: $3"; echo "  actual:   $2"
    fail=1
  fi
}
CRLF=$'\r\n'

check "default style A" "$("$QMTOOL" format "$WEB" "jn 3:16-17")" "Joh 3:16-17  Joh 3:16 Joh 3:17"
check "style D, two ranges" "$("$QMTOOL" format "$WEB" "Joh 3:16 Rom 1:1-2" --style D)" \
  "Joh 3:16 (John 3:16)${CRLF}${CRLF}Rom 1:1 Rom 1:2 (Romans 1:1-2)"
check "style e, one verse a paragraph" "$("$QMTOOL" format "$WEB" "Joh 3:36-4:2" --style e)" \
  "Joh 3:36 Joh 3:36${CRLF}${CRLF}Joh 4:1 Joh 4:1${CRLF}${CRLF}2 Joh 4:2"
check "style I across two chapters" "$("$QMTOOL" format "$WEB" "Joh 3:36-4:1" --style I)" \
  "Joh 3:36-4:1   36 Joh 3:36  1 Joh 4:1"
check "HTML, style H" "$("$QMTOOL" format "$WEB" "Joh 3:16-17" --style H --html)" \
  "<br><b>John 3:16</b> Joh 3:16<br><b>John 3:17</b> Joh 3:17"

# Only the KJV may be copied whole: 50000 characters of the WEB, more of the KJV.
# (References name one book each; these seven books make some 70000 characters.)
web_size=$("$QMTOOL" format "$WEB" "Gen 1-50 Exod 1-40 Lev 1-27 Num 1-36 Deut 1-34 Josh 1-24 Judg 1-21" | head -c -1 | wc -c)
check "WEB limit" "$web_size" 50000
kjv_size=$("$QMTOOL" format "$KJV" "Gen 1-50 Exod 1-40 Lev 1-27 Num 1-36 Deut 1-34 Josh 1-24 Judg 1-21" | wc -c)
(( kjv_size > 50001 )) || { echo "the KJV was cut to $kjv_size bytes"; fail=1; }

# The Strong's twin names its numbers' words; the plain KJV does not.
plain=$("$QMTOOL" format "$KJV" "Gen 1:1" --style G)
twin=$("$QMTOOL" format "$KJV" "Gen 1:1" --style G --strongs)
[[ "$plain" != *"<'elohiym>"* && "$twin" == *"<'elohiym>"* ]] ||
  { echo "--strongs: no transliteration in: $twin"; fail=1; }

for args in "$WEB|Joh 3:16|--style|K" "$WEB|nowhere" "$WEB|Joh 3:16|--strongs" "$WEB"; do
  IFS='|' read -r -a argv <<<"$args"
  if "$QMTOOL" format "${argv[@]}" >/dev/null 2>&1; then echo "accepted: format ${argv[*]}"; fail=1; fi
done
# A typed text that repeats a long range is refused with a message, before any verse is
# formatted: the KJV has no length limit of its own.
huge=$(printf 'Ps 1-150 %.0s' $(seq 3000))
for bible in "$KJV" "$WEB"; do
  if err=$("$QMTOOL" format "$bible" "$huge" 2>&1 >/dev/null); then
    echo "accepted: Ps 1-150 3000 times of $(basename "$bible")"; fail=1
  else
    check "refusal of a huge range" "$err" \
      "qmtool format: The reference names more than 311020 verses (ten times the Bible). Please ask for fewer verses."
  fi
done
# Ten times the Bible is still formatted.
ten=$(printf 'Gen 1:1-Rev 22:21 %.0s' $(seq 10))
"$QMTOOL" format "$KJV" "$ten" >/dev/null || { echo "ten times the Bible was refused"; fail=1; }

# A saved verse list: its title line is not a verse, blank lines are skipped, and its
# references are formatted as the same references typed.
printf 'love search: "love"\nJoh 3:16\n\nRom 1:1-2\n' >"$DIR/list.txt"
check "--list" "$("$QMTOOL" format "$WEB" --list "$DIR/list.txt" --style D)" \
  "$("$QMTOOL" format "$WEB" "Joh 3:16 Rom 1:1-2" --style D)"
# A line that is not a reference is reported with its number; the rest is still formatted.
printf 'Title\nJoh 3:16\nnot a verse\nRom 1:1\n' >"$DIR/bad.txt"
if out=$("$QMTOOL" format "$WEB" --list "$DIR/bad.txt" 2>"$DIR/bad.err"); then
  echo "a list with a bad line was reported as a success"; fail=1
fi
check "bad line's message" "$(cat "$DIR/bad.err")" 'Line 3 is not a reference: "not a verse"'
check "the rest of a bad list" "$out" "$("$QMTOOL" format "$WEB" "Joh 3:16 Rom 1:1")"
# The verse bound of typed references holds for a list: the Psalms (2461 verses) 126 times
# stay below ten times the Bible, 127 times go beyond it.
for n in 126 127; do
  { echo "Psalms $n times"; for _ in $(seq $n); do echo "Ps 1-150"; done; } >"$DIR/long.txt"
  "$QMTOOL" format "$KJV" --list "$DIR/long.txt" >/dev/null 2>"$DIR/long.err" && status=0 || status=$?
  if (( n == 126 )); then check "126 Psalters in a list" "$status" 0
  else check "127 Psalters in a list" "$status $(cat "$DIR/long.err")" \
    "1 qmtool format: The reference names more than 311020 verses (ten times the Bible). Please ask for fewer verses."
  fi
done
# No list, a folder, a reference beside --list: refused.
for args in "$WEB|--list|$DIR/none.txt" "$WEB|--list|$DIR" "$WEB|Joh 3:16|--list|$DIR/list.txt"; do
  IFS='|' read -r -a argv <<<"$args"
  if "$QMTOOL" format "${argv[@]}" >/dev/null 2>&1; then echo "accepted: format ${argv[*]}"; fail=1; fi
done
exit $fail
