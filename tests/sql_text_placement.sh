#!/usr/bin/env bash
# SQL text lives only on the family floor (family/) and in platform/; every other folder of the program reads
# and writes the family's data through them. Prints each line of SQL text found elsewhere and fails.
# A string literal counts as SQL text when it holds a statement's keywords (a SELECT with its first column,
# INSERT INTO, UPDATE ... SET, ORDER BY, PRAGMA, ...), in any letters; comments do not count. The tests and
# the benchmarks, which fill their own databases, are not part of the program.
set -euo pipefail
root="${1:?the source folder}"

# Only a quote that opens a string counts: the line up to it is code, with its strings and character
# literals closed and no // comment begun.
code='^(?:[^"'"'"'/]|/(?!/)|"(?:[^"\\]|\\.)*"|'"'"'(?:[^'"'"'\\]|\\.)*'"'"')*"(?:[^"\\]|\\.)*'
keywords='\b(?:select\s+(?:distinct\s+)?(?:[\w.*()'"'"']+\s*(?:,|\bfrom\b|\bas\b|"|$))|insert\s+(?:or\s+\w+\s+)?into\b'
keywords+='|update\s+"?\w+"?\s+(?:as\s+\w+\s+)?set\b|delete\s+from\b'
keywords+='|(?:create|drop)\s+(?:temp\s+|temporary\s+|unique\s+)?(?:table|index|view|trigger)\b|alter\s+table\b'
keywords+='|pragma\s|vacuum\b|savepoint\s|release\s+\w|rollback\b|begin\s+(?:immediate|transaction|deferred|exclusive)\b'
keywords+='|(?:attach|detach)\s+database\b|order\s+by\b|group\s+by\b|(?:inner|left|cross)\s+join\b)'
pattern="$code$keywords"

cd "$root"
# The pattern must still see the floor's own statements; one that matches nothing would pass everywhere.
if ! grep -rqPi --include='*.cpp' "$pattern" family; then
  echo "The SQL pattern finds no statement in family/: it no longer recognises SQL text." >&2
  exit 1
fi
folders=()
for dir in */; do
  case "${dir%/}" in
    family | platform | tests | bench | build* | cmake | data | scripts) ;;
    *) folders+=("${dir%/}") ;;
  esac
done
if found="$(grep -rnPi --include='*.cpp' --include='*.h' "$pattern" "${folders[@]}")"; then
  echo "SQL text outside family/ and platform/; move the statement onto the family floor:" >&2
  echo "$found" >&2
  exit 1
fi
