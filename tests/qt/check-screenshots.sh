#!/usr/bin/env bash
# Runs velrma screenshot into a fresh folder and checks that it wrote exactly the expected PNG
# files (by name), each a real picture.
#   check-screenshots.sh FOLDER NAME... -- COMMAND [ARGUMENT]...
set -euo pipefail
folder=$1
shift
expected=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do expected+=("$1"); shift; done
shift
rm -rf "$folder"
"$@" --out "$folder"
actual=$(cd "$folder" && ls | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    echo "expected the pictures:"; echo "$wanted"; echo "found:"; echo "$actual"
    exit 1
fi
for file in "${expected[@]}"; do
    if [ "$(head -c 8 "$folder/$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        echo "$file is not a PNG picture"
        exit 1
    fi
done
echo "wrote ${#expected[@]} pictures"
