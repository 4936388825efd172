# bash completion for qdx: commands, their options, the export formats, and report files.
# Self-contained: it uses only bash's own compgen, so it works with or without the
# bash-completion package.

_qdx()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="info dump list extract export print pack help"
    local formats="rtf epson ibm pdf png"

    # The command is the first word after qdx that is not --quiet or -q.
    local i command= word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word != -* ]]; then
            command=$word
            break
        fi
    done

    local IFS=$'\n'
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W $'--help\n--version\n--quiet' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "${commands// /$'\n'}" -- "$cur"))
        fi
        return
    fi

    case $prev in
    --format)
        COMPREPLY=($(compgen -W "${formats// /$'\n'}" -- "$cur"))
        return
        ;;
    --page | --pages | --dpi | --copies | --password)
        return
        ;;
    --printer)
        local printers
        printers=$(LC_ALL=C lpstat -e 2>/dev/null)
        COMPREPLY=($(compgen -W "QDXRel PDF"$'\n'"$printers" -- "$cur"))
        return
        ;;
    -o)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    esac

    local options=
    case $command in
    help)
        COMPREPLY=($(compgen -W "${commands// /$'\n'}" -- "$cur"))
        return
        ;;
    info | list) options="--password-stdin" ;;
    dump) options="--page --password-stdin" ;;
    extract) options="--password-stdin" ;;
    export) options="--format -o --pages --printer --dpi --password-stdin" ;;
    print) options="--printer --pages --copies --password-stdin" ;;
    pack) options="--stored --raw-registry --password" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${options// /$'\n'}"$'\n--quiet\n--help' -- "$cur"))
        return
    fi
    # Report archives and documents (either case), and folders to walk into.
    COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[kK][lL][vV]' -- "$cur"; compgen -f -X '!*.[qQ][dD][xX]' -- "$cur"))
    if [[ $command == extract || $command == pack ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
    compopt -o filenames 2>/dev/null
}
complete -F _qdx qdx
