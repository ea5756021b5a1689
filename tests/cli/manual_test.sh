#!/bin/bash
# The manual pages say what --help says: every command and option a program's help lists
# is in its page, and every page has the sections a reader looks for.
# Usage: manual_test.sh PAGE PROGRAM [COMMAND...]
set -u
page=$1
program=$2
shift 2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -r "$page" ] || { echo "FAIL: no page $page"; exit 1; }
# The page as a reader sees its words: fonts and escapes taken out.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\(->/->/g' "$page")
help=$("$program" --help; for command in "$@"; do "$program" "$command" --help; done)
[ -n "$help" ] || fail "$program --help printed nothing"

words=$(grep -oE '(^|[[:space:],])--?[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u)
for command in "$@"; do words+=" $command"; done
for word in $words; do
    grep -qE -- "(^|[^a-z-])${word}([^a-z-]|\$)" <<<"$text" || fail "$page does not mention $word"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -q "^\.SH $section\$" "$page" || fail "$page has no section $section"
done
for file in vantry.dat temp.flg backups/ vantry.dat.recovery; do
    grep -qF "$file" <<<"$text" || fail "$page does not name $file"
done
[ "$failures" -eq 0 ] && echo "$page says what --help says"
exit $((failures > 0))
