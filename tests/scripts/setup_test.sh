#!/usr/bin/env bash
# Runs scripts/setup against stand-in dpkg-query, apt-cache, apt-get, id,
# sudo and clang that record what they are asked, so the install logic is
# checked on a machine that already has every package.
set -uo pipefail
setup=$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# The package list, as setup holds it.
mapfile -t all < <(sed -n '/^PACKAGES=(/,/^)/p' "$setup" | grep -v '^ *#' | tr ' ' '\n' |
                   grep -E '^[a-z0-9][a-z0-9.+-]+$')

stubs() {
  local stub=$1
  mkdir -p "$stub/bin" "$stub/sys"
  : >"$stub/calls" >"$stub/installed" >"$stub/absent"
  # Only these system commands are visible, so a missing sudo is really missing.
  for c in bash env mktemp tail sed uname rm cat sleep grep; do
    ln -s "$(command -v $c)" "$stub/sys/$c"
  done
  cat >"$stub/bin/dpkg-query" <<STUB
#!/bin/bash
shift 2; rc=0
for p in "\$@"; do
  if grep -qx "\$p" "$stub/installed"; then echo "\$p installed"; else echo "no packages found matching \$p" >&2; rc=1; fi
done
exit \$rc
STUB
  # Like apt-cache, the version table comes after the candidate line and
  # a little later, so a reader that stops early makes the writer fail.
  cat >"$stub/bin/apt-cache" <<STUB
#!/bin/bash
echo "apt-cache \$*" >>"$stub/calls"; shift
for p in "\$@"; do
  if grep -qx "\$p" "$stub/absent"; then echo "N: Unable to locate package \$p" >&2; continue; fi
  v=1.0-1; [ "\$p" = clang ] && v=1:14.0-55.7
  printf '%s:\n  Installed: (none)\n  Candidate: %s\n' "\$p" "\$v"
  sleep 0.02
  printf '  Version table:\n     %s 500\n        500 http://deb.example bookworm/main amd64 Packages\n' "\$v"
done
STUB
  cat >"$stub/bin/apt-get" <<STUB
#!/bin/bash
echo "apt-get \${SUDOED:+(sudo) }\$*" >>"$stub/calls"
for i in \$(seq 40); do echo "Unpacking noise \$i ..."; done
[[ " \$* " == *" install "* ]] && [ -e "$stub/apt_fails" ] && { echo "E: Broken packages" >&2; exit 100; }
exit 0
STUB
  cat >"$stub/bin/id" <<STUB
#!/bin/bash
cat "$stub/uid" 2>/dev/null || echo 0
STUB
  cat >"$stub/sudo.real" <<STUB
#!/bin/bash
export SUDOED=1; exec "\$@"
STUB
  cat >"$stub/bin/clang" <<STUB
#!/bin/bash
case \$1 in
  -dumpversion) echo 14.0.6 ;;
  -print-file-name=*) [ -e "$stub/runtime" ] && echo "$stub/runtime" || echo "\${1#*=}" ;;
esac
STUB
  chmod +x "$stub"/bin/* "$stub/sudo.real"
}

# run NAME: runs setup in a fresh stub world prepared by the caller's
# function NAME_world, then NAME_check judges it.
run() {
  local name=$1 stub=$work/$1
  stubs "$stub"
  "${name}_world" "$stub"
  local args=()
  declare -F "${name}_args" >/dev/null && read -r -a args <<<"$("${name}_args")"
  PATH=$stub/bin:$stub/sys TMPDIR=$stub bash "$setup" "${args[@]}" >"$stub/out" 2>"$stub/err"
  echo $? >"$stub/rc"
  if "${name}_check" "$stub"; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1)); echo "FAILED: $name"
    sed 's/^/  out: /' "$stub/out"; sed 's/^/  err: /' "$stub/err"; sed 's/^/  call: /' "$stub/calls"
  fi
}
rc() { cat "$1/rc"; }
installs() { grep -c ' install ' "$1/calls"; }
install_line() { grep ' install ' "$1/calls"; }
# Every named package is in the one install line.
installs_all() {
  local stub=$1 p; shift
  for p in "$@"; do [[ " $(install_line "$stub") " == *" $p "* ]] || { echo "  not installed: $p"; return 1; }; done
}

fresh_world() { :; }
fresh_check() {
  [ "$(rc "$1")" = 0 ] && [ "$(installs "$1")" = 1 ] && installs_all "$1" "${all[@]}" libclang-rt-14-dev &&
    [ "$(grep -c ' update' "$1/calls")" = 1 ] && ! grep -q noise "$1/out" "$1/err" && ! ls "$1"/zandrel-setup-* >/dev/null 2>&1
}

complete_world() { printf '%s\n' "${all[@]}" >"$1/installed"; : >"$1/runtime"; }
complete_check() { [ "$(rc "$1")" = 0 ] && [ ! -s "$1/calls" ] && [ ! -s "$1/out" ]; }

runtime_world() { printf '%s\n' "${all[@]}" >"$1/installed"; }
runtime_check() { [ "$(rc "$1")" = 0 ] && [ "$(install_line "$1")" = "apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends libclang-rt-14-dev" ]; }

absent_world() { printf 'xdotool\nffmpeg\n' >"$1/absent"; }
absent_check() {
  local rest=() p
  for p in "${all[@]}"; do [ "$p" = xdotool ] || [ "$p" = ffmpeg ] || rest+=("$p"); done
  [ "$(rc "$1")" != 0 ] && grep -q 'not offered.*xdotool ffmpeg' "$1/err" && installs_all "$1" "${rest[@]}" &&
    ! [[ "$(install_line "$1")" == *xdotool* ]]
}

broken_world() { : >"$1/apt_fails"; }
broken_check() {
  local log
  log=$(grep -o "$1/zandrel-setup-[A-Za-z0-9]*\.log" "$1/err" | head -1)
  [ "$(rc "$1")" != 0 ] && grep -q 'apt-get install failed' "$1/err" && [ -n "$log" ] && grep -q 'E: Broken packages' "$log" &&
    ! grep -q noise "$1/out"
}

sudo_world() { echo 1000 >"$1/uid"; cp "$1/sudo.real" "$1/bin/sudo"; }
sudo_check() { [ "$(rc "$1")" = 0 ] && [ "$(grep -c '^apt-get (sudo) ' "$1/calls")" = 2 ] && ! grep -q '^apt-get [^(]' "$1/calls"; }

nosudo_world() { echo 1000 >"$1/uid"; }
nosudo_check() { [ "$(rc "$1")" != 0 ] && grep -q 'need root or sudo' "$1/err" && ! grep -q apt-get "$1/calls"; }

# Packages named on the command line join the list; installed ones are not asked for again.
extra_world() { printf '%s\n' "${all[@]}" lintian >"$1/installed"; : >"$1/runtime"; }
extra_args() { echo dpkg-dev lintian; }
extra_check() { [ "$(rc "$1")" = 0 ] && [ "$(install_line "$1")" = "apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends dpkg-dev" ]; }

for name in fresh complete runtime absent broken sudo nosudo extra; do run "$name"; done
echo "setup: $passed passed, $failed failed"
[ "$failed" = 0 ]
