#!/bin/bash
# The bash completion of hoardwell: what Tab offers after each part of a command line, and
# that every option and command of `hoardwell --help` is offered somewhere.
# Usage: completion_test.sh COMPLETION-FILE HOARDWELL
set -u
completion=$1
tool=$2
failures=0
# shellcheck source=/dev/null
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch more.json more.csv notes.txt

offered() { # the words Tab offers for the command line given, the last word being typed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _hoardwell
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() { # expect "WORDS OFFERED" command line...
    local wanted=$1 got
    shift
    got=$(offered "$@")
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: [$*] offers [$got], not [$wanted]"
        failures=$((failures + 1))
    fi
}

expect "add check delete duplicate edit export import list move new-account new-character remove rename search " hoardwell ""
expect "search " hoardwell se
expect "add check delete duplicate edit export import list move new-account new-character remove rename search " hoardwell --file vantry.dat ""
expect "--case --desc --format --help " hoardwell search sword -
expect "json tsv " hoardwell list --format ""
expect "csv json text " hoardwell export --format ""
expect "csv json " hoardwell import --format ""
expect "--dry-run " hoardwell import more.json --d
expect "--name --no-backup " hoardwell edit Al Bob Sword --n
expect "new-account new-character " hoardwell new
expect "more.csv more.json " hoardwell import mo
expect "notes.txt " hoardwell export -o no

# Every option and command the tool's help lists is offered.
edits="new-account new-character add edit remove duplicate move rename delete"
help=$("$tool" --help; for command in $edits list search check export import; do "$tool" "$command" --help; done)
all=$(for command in "" $edits list search check export import; do
    if [ -n "$command" ]; then offered hoardwell "$command" -; else offered hoardwell -; offered hoardwell ""; fi
done)
for word in $(grep -oE '(^|[[:space:]])(--?[a-z][a-z-]*)' <<<"$help" | tr -d ' ' | sort -u) \
    $(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | awk 'NF > 1 { print $1 }'); do
    [ "$word" = -h ] && continue # --help's short form, not offered twice
    case " $all " in
    *" $word "*) ;;
    *)
        echo "FAIL: --help lists $word, which Tab never offers"
        failures=$((failures + 1))
        ;;
    esac
done
[ "$failures" -eq 0 ] && echo "completion offers what it should"
exit $((failures > 0))
