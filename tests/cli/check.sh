# Sourced by the qmtool test scripts: `check DESCRIPTION EXPECTED ACTUAL` reports a
# difference and counts it in `failures`; a script ends with `exit $((failures > 0))`.
failures=0
check() {
    if [[ "$2" != "$3" ]]; then
        echo "FAIL: $1"
        echo "  expected: $(printf %q "$2")"
        echo "  actual:   $(printf %q "$3")"
        failures=$((failures + 1))
    fi
}
