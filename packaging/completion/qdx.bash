# bash completion for qdx: commands, their options, the export formats, printers and report files.
# The commands, options and formats are read from qdx's own help, so they follow the program.
# Self-contained: it uses only bash's compgen, with or without the bash-completion package.

_qdx_help()
{
    # The program being completed, as typed (a path or a name on PATH); its help in English,
    # whose headings the parsing below knows, whatever the user's language.
    LC_ALL=C.UTF-8 "${COMP_WORDS[0]}" help "$@" 2>/dev/null
}

_qdx()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # The command is the first word after qdx that is no option.
    local i command= word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word != -* ]]; then
            command=$word
            break
        fi
    done

    local IFS=$'\n' commands
    commands=$(_qdx_help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p')
    commands+=$'\nhelp'
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W $'--help\n--version\n--quiet' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi
    if [[ $command == help ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    local usage
    usage=$(_qdx_help "$command")
    case $prev in
    --format)
        local formats
        formats=$(sed -n '1s/.*--format \([^] ]*\).*/\1/p' <<<"$usage" | tr '|' '\n')
        COMPREPLY=($(compgen -W "$formats" -- "$cur"))
        return
        ;;
    --printer)
        local printers
        printers=$(LC_ALL=C lpstat -e 2>/dev/null)
        COMPREPLY=($(compgen -W "QDXRel PDF"$'\n'"$printers" -- "$cur"))
        return
        ;;
    -o)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    -*)
        # An option that takes a value (its help line shows one in capitals): nothing to offer.
        if grep -q -- "^  $prev [A-Z]" <<<"$usage"; then
            return
        fi
        ;;
    esac

    if [[ $cur == -* ]]; then
        local options
        options=$(grep -o -- '^  \(--[a-z-]*\|-o\)' <<<"$usage" | sed 's/^  //')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    if [[ $command == extract || $command == pack || $command == thumbnail ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    else
        # Report archives and documents (either case), and folders to walk into.
        COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[kK][lL][vV]' -- "$cur"; compgen -f -X '!*.[qQ][dD][xX]' -- "$cur"))
    fi
}
complete -F _qdx qdx
