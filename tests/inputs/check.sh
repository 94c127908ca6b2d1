#!/usr/bin/env bash
# Plays every case of cases.txt with velrma and checks its exit status and its message.
#   check.sh VELRMA
#
# Each case runs in a fresh folder @TMP@ that holds FIFOs (fifo, fifo.mtlx), a symbolic link that leads to
# no file (dangling), a folder (folder), a file (kept.json) and a link to it (link.json). A case
# that fails must print exactly one line on stderr and leave that folder as it was: nothing
# written, nothing lost. Placeholders: @IN@ this folder, @E2E@ tests/e2e, @EXAMPLES@ examples.
#
# A line of cases.txt: NAME | STATUS | err or out | TEXT the stream holds | ARGUMENTS (shell
# words) [| a shell condition that must hold afterwards, with $tmp the case's folder]
set -u
velrma="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/velrma-inputs.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The state of a case's folder: names, kinds, link targets and file contents.
state() {
    (cd "$1" && for f in $(ls -A | sort); do
        if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"
        elif [ -p "$f" ]; then echo "$f fifo"
        elif [ -d "$f" ]; then echo "$f/ $(ls -A "$f" | tr '\n' ' ')"
        else echo "$f $(md5sum < "$f")"; fi
    done)
}

failures=0
count=0
while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    IFS='|' read -r name status stream expected arguments after <<<"$line"
    name="$(echo $name)"; status="$(echo $status)"; stream="$(echo $stream)"
    expected="$(echo "$expected" | sed 's/^ *//; s/ *$//')"
    count=$((count + 1))
    tmp="$work/$name"
    mkdir -p "$tmp/folder"
    mkfifo "$tmp/fifo" "$tmp/fifo.mtlx"
    ln -s "$tmp/missing/scene.json" "$tmp/dangling"
    printf 'kept\n' > "$tmp/kept.json"
    ln -s kept.json "$tmp/link.json"
    before="$(state "$tmp")"
    arguments="${arguments//@TMP@/$tmp}"
    arguments="${arguments//@IN@/$here}"
    arguments="${arguments//@E2E@/$root/tests/e2e}"
    arguments="${arguments//@EXAMPLES@/$root/examples}"
    eval "set -- $arguments"
    timeout 60 "$velrma" "$@" >"$tmp.out" 2>"$tmp.err"
    actual=$?
    problem=""
    output="$(cat "$tmp.$stream")"
    if [ "$actual" != "$status" ]; then
        problem="exit status $actual, expected $status"
    elif [[ "$output" != *"$expected"* ]]; then
        problem="std$stream does not hold: $expected"
    elif [ "$status" != 0 ] && [ "$(wc -l < "$tmp.err")" != 1 ]; then
        problem="the message is not one line"
    elif [ "$status" != 0 ] && [ "$(state "$tmp")" != "$before" ]; then
        problem="the folder changed: $(diff <(echo "$before") <(state "$tmp") | tr '\n' ' ')"
    elif [ -n "${after// /}" ] && ! eval "$after"; then
        problem="afterwards, this does not hold: $after"
    fi
    if [ -n "$problem" ]; then
        failures=$((failures + 1))
        echo "FAIL $name: $problem"
        echo "  stderr: $(head -c 600 "$tmp.err")"
    else
        echo "ok   $name: $(head -c 200 "$tmp.$stream" | head -n 1)"
    fi
done < "$here/cases.txt"
echo "$count cases, $failures failed"
[ "$failures" -eq 0 ]
