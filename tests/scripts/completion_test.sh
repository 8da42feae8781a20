#!/usr/bin/env bash
# Sources the bash completion and checks what it offers for a table of
# command lines, with the built zandrel-tool first on the PATH and the demo
# archive as its default.
#   completion_test.sh COMPLETION_FILE BIN_DIR
set -uo pipefail
completion=$(readlink -f "$1") bin=$(readlink -f "$2")
export PATH=$bin:$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
cd "$work" || exit 1
# shellcheck source=/dev/null
source "$completion"
passed=0 failed=0

# A game directory of its own with one map, for --data and --grp.
mkdir game extract
zandrel-tool grp extract extract >/dev/null 2>&1
cp extract/e4l1.map game/tiny.map && (cd game && zandrel-tool grp pack ZVELTA.GRP tiny.map >/dev/null 2>&1)
rm -f game/tiny.map
[ -s game/ZVELTA.GRP ] || { echo "FAIL: could not make the fixture archive"; exit 1; }

# check "LINE" EXPECTED... : completes at the end of LINE (a trailing blank
# starts a new, empty word) and compares the sorted offers.
check() {
    local line=$1; shift
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    case ${COMP_WORDS[0]} in
        zandrel) _zandrel ;;
        zandrel-tool) _zandrel_tool ;;
    esac
    local got want
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    want=$(printf '%s\n' "$@" | sort | xargs)
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: '$line' offered [$got], wanted [$want]"
    fi
}

demo_maps=$(zandrel-tool grp list | awk '/\.map/ { print $1 }')
levels=$(grep '^e' <<<"$demo_maps")
tool_commands=$(zandrel-tool --help | sed -n 's/^  \([a-z]*\).*/\1/p' | sort -u)
menu_pages=$(zandrel-tool menu no-such-page x.png 2>&1 | sed -n 's/.*(pages: \(.*\))/\1/p' | tr -d ,)
[ -n "$levels" ] && [ -n "$tool_commands" ] && [ -n "$menu_pages" ] || { echo "FAIL: the tool listed nothing"; exit 1; }

check "zandrel --m" --map
check "zandrel -" -g --data --config --map --pos --angles --help --version
check "zandrel --map e1l1.map --pos " ""
check "zandrel --map " $demo_maps
check "zandrel --map e1l" $(grep '^e1l' <<<"$levels")
check "zandrel --map=e3" e3l1.map
check "zandrel --data game --map " tiny.map
check "zandrel --data=game --map=" tiny.map
check "zandrel --data gam" game
# A word without a dash is the map: an entry, a map file or a folder on the way.
check "zandrel e1l" $(grep '^e1l' <<<"$levels")
check "zandrel --data game t" tiny.map
check "zandrel extract/e4" extract/e4l1.map
check "zandrel ga" game
# The stored game directory, unless --data names another.
mkdir -p config/zandrel && echo "directory=$work/game" >config/zandrel/zandrel.ini
check "zandrel --map " tiny.map
check "zandrel --data extract --map e4" e4l1.map
rm -r config
check "zandrel-tool " --grp --help $tool_commands
check "zandrel-tool gr" grp
check "zandrel-tool grp " extract list pack
check "zandrel-tool --grp game/ZVELTA.GRP map " export info locate
check "zandrel-tool --grp game/ZVELTA.GRP map info " tiny.map
check "zandrel-tool map export e1l1.map " e1l1.obj e1l1.gltf e1l1.glb
check "zandrel-tool map export e1l1.map e1l1.g" e1l1.gltf e1l1.glb
check "zandrel-tool map export e1l1.map ext" extract
check "zandrel-tool render e2" e2l1.map
check "zandrel-tool render e1l1.map out.png --renderer " soft gl d3d
check "zandrel-tool render e1l1.map out.png --a" --angles
check "zandrel-tool music h" $(zandrel-tool grp list | awk '/^h.*\.mid/ { print $1 }')
check "zandrel-tool menu " $menu_pages
check "zandrel-tool kit gam" game

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
