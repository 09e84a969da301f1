# bash completion for korvel: the subcommands, then the options of the subcommand given, both
# read from the program itself ("korvel help" and "korvel COMMAND --help").
_korvel() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    local commands
    commands=$(korvel help 2>/dev/null | awk '/^  [a-z]/ {print $1}')
    COMPREPLY=($(compgen -W "$commands help --help --version" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    local options
    options=$(korvel "${COMP_WORDS[1]}" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _korvel korvel
