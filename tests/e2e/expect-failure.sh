#!/usr/bin/env bash
# Runs a command that must fail: a non-zero exit and, on standard error, every expected text.
#   expect-failure.sh TEXT [TEXT]... -- COMMAND [ARGUMENT]...
set -u
expected=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do expected+=("$1"); shift; done
shift
errors=$("$@" 2>&1 >/dev/null)
status=$?
if [ $status -eq 0 ]; then
    echo "expected a failure, but the command succeeded: $*"
    exit 1
fi
for text in "${expected[@]}"; do
    if [[ "$errors" != *"$text"* ]]; then
        echo "the message does not contain \"$text\":"
        echo "$errors"
        exit 1
    fi
done
echo "failed as expected (status $status): $errors"
