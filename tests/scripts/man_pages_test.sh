#!/usr/bin/env bash
# Keeps the hand-written man pages true to the programs.
#   man_pages_test.sh pages ZANDREL ZANDREL_TOOL MANDIR
#     groff renders both pages without a warning; the options of
#     `zandrel --help` and the commands of `zandrel-tool --help` each have an
#     entry, and the pages list none that the programs do not print.
#   man_pages_test.sh console ZANDREL MANDIR        (needs a display)
#     every command the console's `help` lists has an entry in zandrel(6),
#     and every other command the page lists is known to the console.
# Exits 77 (skipped) when groff is not installed.
set -uo pipefail
mode=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The tags of the .TP entries of one .SH section of a page, one a line, with
# font changes dropped and \- turned into -.
tags() {
  awk -v section="$2" '
    /^\.SH / { name = substr($0, 5); gsub(/"/, "", name); inside = (name == section); next }
    inside && /^\.TP/ { take = 1; next }
    inside && take { take = 0; print }
  ' "$1" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/^\.[A-Z]* //' -e 's/"//g'
}
# The leading lower-case words of each line: "grp list FILE" gives "grp list".
leading_words() { awk '{ w = ""; for (i = 1; i <= NF && $i ~ /^[a-z_]+$/; ++i) w = w (w ? " " : "") $i; if (w) print w }'; }
# Lines of the first list missing from the second, each prefixed.
missing() { comm -23 <(sort -u <<<"$2") <(sort -u <<<"$3") | sed "s/^/$1/"; }
compare() {
  local what=$1 program=$2 page=$3 gaps
  [ -n "$program" ] || fail "no $what read from the program"
  gaps=$(missing "in the program, not the page: " "$program" "$page"; missing "in the page, not the program: " "$page" "$program")
  [ -z "$gaps" ] || fail "$what: $gaps"
}

command -v groff >/dev/null || { echo "groff is not installed; skipped"; exit 77; }

case $mode in
  pages)
    zandrel=$2 tool=$3 mandir=$4
    for page in "$mandir/zandrel.6" "$mandir/zandrel-tool.1"; do
      warnings=$(groff -ww -z -man "$page" 2>&1)
      [ -z "$warnings" ] || fail "groff on $page: $warnings"
    done
    # zandrel: the option words at the start of --help's option lines.
    program=$("$zandrel" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
    page=$(tags "$mandir/zandrel.6" OPTIONS | awk '{ print $1 }')
    compare "zandrel options" "$program" "$page"
    # zandrel-tool: the commands of --help, and its options.
    # A command's line is its words, then two blanks or more and what it does.
    program=$("$tool" --help | grep '^  [a-z]' | sed -e 's/^  //' -e 's/  .*//' | leading_words)
    page=$(tags "$mandir/zandrel-tool.1" COMMANDS | leading_words)
    compare "zandrel-tool commands" "$program" "$page"
    program=$("$tool" --help | head -1 | grep -o '\[-[-a-z]*' | tr -d '[')
    page=$(tags "$mandir/zandrel-tool.1" OPTIONS | tr ',' '\n' | awk '{ print $1 }')
    for option in $program; do grep -qx -- "$option" <<<"$page" || fail "zandrel-tool option $option has no entry"; done
    ;;
  console)
    zandrel=$2 mandir=$3
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/data"
    export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    [ -n "${DISPLAY:-}" ] || { echo "no display; skipped"; exit 77; }
    page=$(tags "$mandir/zandrel.6" "CONSOLE COMMANDS" | awk '{ print $1 }')
    output=$(printf 'help\nexit\n' | timeout 60 "$zandrel" --config "$scratch/config/zandrel.ini" 2>&1)
    program=$(sed -n 's/^\([a-z_]*\) .* - .*/\1/p' <<<"$output")
    # help lists itself nowhere: it is the command asked.
    program=$(printf '%s\nhelp\n' "$program")
    gaps=$(missing "listed by help, not the page: " "$program" "$page")
    [ -n "$program" ] && [ -z "$gaps" ] || fail "console commands: ${gaps:-help printed no command: $output}"
    # The page's commands that help leaves out must still be commands: typed
    # without an argument, none may be unrecognised.
    extra=$(comm -23 <(sort -u <<<"$page") <(sort -u <<<"$program"))
    output=$( (printf '%s\n' $extra; echo exit) | timeout 60 "$zandrel" --config "$scratch/config/zandrel.ini" 2>&1)
    unknown=$(grep '^Unrecognized command' <<<"$output")
    [ -z "$unknown" ] || fail "commands in the page the console does not know: $unknown"
    grep -q '^>exit' <<<"$output" || fail "the program did not run the commands: $output"
    ;;
  *) echo "usage: man_pages_test.sh pages|console ..." >&2; exit 2 ;;
esac
[ $failed -eq 0 ] && echo "man pages agree with the programs"
exit $failed
