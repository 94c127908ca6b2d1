#!/usr/bin/env bash
# Runs a command and checks its exit status and what it prints on standard output.
#   expect-output.sh [--status N] CHECK... -- COMMAND [ARGUMENT]...
# A CHECK is TEXT (the output contains it), !TEXT (it does not) or =N:TEXT (it contains TEXT
# exactly N times). The status expected is 0 unless --status says otherwise.
set -u
status_expected=0
checks=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    if [ "$1" = "--status" ]; then status_expected=$2; shift 2; continue; fi
    checks+=("$1"); shift
done
shift
output=$("$@" 2>/tmp/expect-output.$$)
status=$?
errors=$(cat /tmp/expect-output.$$); rm -f /tmp/expect-output.$$
if [ $status -ne "$status_expected" ]; then
    echo "expected status $status_expected, found $status: $*"
    echo "$errors"
    exit 1
fi
for check in "${checks[@]}"; do
    case "$check" in
    !*)
        text=${check#!}
        if [[ "$output" == *"$text"* ]]; then
            echo "the output contains \"$text\":"; echo "$output"; exit 1
        fi ;;
    =*)
        rest=${check#=}; count=${rest%%:*}; text=${rest#*:}
        found=$(grep -oF -- "$text" <<<"$output" | wc -l)
        if [ "$found" -ne "$count" ]; then
            echo "the output contains \"$text\" $found times, not $count:"; echo "$output"; exit 1
        fi ;;
    *)
        if [[ "$output" != *"$check"* ]]; then
            echo "the output does not contain \"$check\":"; echo "$output"; exit 1
        fi ;;
    esac
done
echo "as expected (status $status)"
