#!/usr/bin/env bash
# Exports every map of the demo archive as .gltf and as .glb and has the
# Khronos glTF validator check each file: no errors. The check is checked
# first: a copy of one export with an accessor's count one too high must be
# refused.
#   gltf_validator_test.sh ZANDREL_TOOL PACKAGE_DIR WORK_DIR
# PACKAGE_DIR holds validate.js and the package files that pin the validator
# (npm package gltf-validator); `npm ci` installs it into WORK_DIR, in the
# build tree, when it is not there yet or the lock file has changed.
# Exits 77 (skipped) without node and npm, or when the validator cannot be
# installed (no registry).
set -uo pipefail
tool=$(readlink -f "$1") package=$(readlink -f "$2") work=$3
command -v node >/dev/null && command -v npm >/dev/null || { echo "node or npm is not installed; skipped"; exit 77; }

mkdir -p "$work"
work=$(readlink -f "$work")
if ! cmp -s "$package/package-lock.json" "$work/package-lock.json" || [ ! -f "$work/node_modules/gltf-validator/package.json" ]; then
  cp "$package/package.json" "$package/package-lock.json" "$work/"
  if ! (cd "$work" && npm ci --no-audit --no-fund --loglevel=error --fetch-retries=1 --fetch-timeout=60000); then
    rm -f "$work/package-lock.json"  # tried again next time
    echo "the glTF validator could not be installed; skipped"
    exit 77
  fi
fi
cp "$package/validate.js" "$work/"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
maps=$("$tool" grp list | awk '/\.map/ { print $1 }')
grep -qx stress.map <<<"$maps" && grep -q '^e' <<<"$maps" || { echo "FAIL: no demo levels and stress map listed: $maps"; exit 1; }
files=()
for map in $maps; do
  for kind in gltf glb; do
    mkdir -p "$scratch/$kind"
    out=$scratch/$kind/${map%.map}.$kind
    "$tool" map export "$map" "$out" >/dev/null 2>"$scratch/said" || { echo "FAIL: map export $map $kind:"; cat "$scratch/said"; exit 1; }
    files+=("$out")
  done
done

# The planted fault: the first accessor (a position accessor) one vertex longer.
first=${files[0]}
mkdir -p "$scratch/broken"
cp "$(dirname "$first")"/* "$scratch/broken/"
broken=$scratch/broken/$(basename "$first")
node -e 'const fs = require("fs"), file = process.argv[1], gltf = JSON.parse(fs.readFileSync(file));
         gltf.accessors[0].count += 1; fs.writeFileSync(file, JSON.stringify(gltf));' "$broken"
cmp -s "$first" "$broken" && { echo "FAIL: the fault was not planted"; exit 1; }
if ! node "$work/validate.js" --expect-errors "$broken"; then
  echo "FAIL: the validator took a file with a wrong accessor count"
  exit 1
fi

node "$work/validate.js" "${files[@]}"
status=$?
[ $status -eq 0 ] && echo "${#files[@]} exports of $(wc -w <<<"$maps") maps valid"
exit $status
