# bash completion for hoardwell: its commands, their options, --format's values and files.

_hoardwell()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands="list search check export import new-account new-character add edit remove duplicate move rename delete"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --file) ((i++)) ;;
        list | search | check | export | import | new-account | new-character | add | edit | remove | \
            duplicate | move | rename | delete)
            command=${words[i]}
            break
            ;;
        esac
    done

    case $prev in
    --file | -o)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --format)
        case $command in
        list | search) mapfile -t COMPREPLY < <(compgen -W "tsv json" -- "$cur") ;;
        export) mapfile -t COMPREPLY < <(compgen -W "json csv text" -- "$cur") ;;
        import) mapfile -t COMPREPLY < <(compgen -W "json csv" -- "$cur") ;;
        esac
        return
        ;;
    esac

    local options
    case $command in
    "") options="--file --help --version" ;;
    list) options="--format --help" ;;
    search) options="--desc --case --format --help" ;;
    check) options="--help" ;;
    export) options="--format -o --help" ;;
    import) options="--format --replace --merge --dry-run --no-backup --help" ;;
    new-account | new-character | remove | duplicate | delete) options="--dry-run --no-backup --help" ;;
    add) options="--desc --dry-run --no-backup --help" ;;
    edit) options="--name --desc --dry-run --no-backup --help" ;;
    move | rename) options="--to --dry-run --no-backup --help" ;;
    esac
    if [[ -z $command && $cur != -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    elif [[ $command == import ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(
            compgen -f -- "$cur" | grep -E '\.(json|csv)$'
            compgen -d -- "$cur"
        )
    fi
}
complete -F _hoardwell hoardwell
