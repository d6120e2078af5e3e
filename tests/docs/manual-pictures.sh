#!/usr/bin/env bash
# Every picture the manual (docs/manual.md) names is in the tree as a PNG, each of its sections has
# one, and the README links the manual. tools/screenshot makes the pictures.
#   usage: tests/docs/manual-pictures.sh [SOURCE_DIR]
set -euo pipefail
top=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
manual="$top/docs/manual.md"
status=0
fail() { printf 'FAILED: %s\n' "$*"; status=1; }

[ -f "$manual" ] || { fail "no manual at $manual"; exit 1; }
grep -q '](docs/manual.md)' "$top/README.md" || fail "the README does not link docs/manual.md"

# The pictures: ![text](path), relative to the manual's folder.
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$manual" | sed 's/.*](\(.*\))/\1/')
[ -n "$pictures" ] || fail "the manual names no pictures"
while IFS= read -r picture; do
    [ -n "$picture" ] || continue
    file="$top/docs/$picture"
    if [ ! -f "$file" ]; then
        fail "the manual names $picture, which is missing (tools/screenshot makes it)"
    elif [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        fail "$picture is not a PNG picture"
    fi
done <<< "$pictures"

# Each section (## heading) shows at least one picture, apart from the one on keeping work.
bare=$(awk '
    function check() { if (name != "" && !shown && name !~ /keeps your work/) print name }
    /^## / { check(); name = substr($0, 4); shown = 0; next }
    /!\[[^]]*\]\([^)]*\)/ { shown = 1 }
    END { check() }
' "$manual")
while IFS= read -r section; do
    [ -z "$section" ] || fail "the section \"$section\" shows no picture"
done <<< "$bare"

[ "$status" = 0 ] && echo "the manual's $(wc -l <<< "$pictures") pictures are all there"
exit "$status"
