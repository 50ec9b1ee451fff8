# SPDX-License-Identifier: MIT
# What zsh's completion offers at the end of LINE, one candidate a line, with the completion
# functions of FOLDER first in fpath: an interactive zsh in a pseudo-terminal gets LINE and a
# Tab, and every compadd of the completion writes the words it would add to a file.
# usage: zsh -f zsh_complete.zsh FOLDER LINE
zmodload zsh/zpty || exit 1
folder=$1 line=$2
offered=$(mktemp) || exit 1
zpty completing zsh -f -i
zpty -w completing "PS1='' PS2=''; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w completing "compadd() { local -a found; builtin compadd -O found \"\$@\"; print -rl -- \$found >>${(q)offered}; builtin compadd \"\$@\"; }"
# Ctrl-X after the Tab says the completion is over; the quotes keep the echo of this line from saying it.
zpty -w completing "quorvex-done() { print -n '<<''done>>'; }; zle -N quorvex-done; bindkey '^X' quorvex-done"
zpty -n -w completing "$line"$'\t\x18'
zpty -r -m completing screen '*<<done>>*'
done=$?
zpty -d completing
grep -v '^$' "$offered"
rm -f "$offered"
exit $done
