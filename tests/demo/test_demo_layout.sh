#!/usr/bin/env bash
# Lays out the demo's program directory twice with an operator's changes in
# between and checks that the second run keeps them (and only renews the
# programs), then that a fresh layout brings the sample back.
# Usage: test_demo_layout.sh <source dir> <scratch parent>
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d "$2/scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
source "$source_dir/scripts/lib/demo-layout.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A stand-in build tree: the programs, the shipped files, and a log-setup that
# notes its calls.
build=$scratch/build
program=$scratch/demo
mkdir -p "$build/station" "$build/configurator" "$build/shipped/voice" "$build/tools/log-setup"
make_programs() {
    printf '#!/bin/sh\n# %s\n' "$1" >"$build/station/vartel"
    printf '#!/bin/sh\n# %s\n' "$1" >"$build/configurator/config"
    chmod +x "$build/station/vartel" "$build/configurator/config"
}
make_programs "build 1"
echo beep >"$build/shipped/voice/beep.wav"
echo guide >"$build/shipped/help.pdf"
printf '#!/bin/sh\necho "$*" >>"%s/log-setup.calls"\n: >>"$1/$2"\n' "$scratch" \
    >"$build/tools/log-setup/log-setup"
chmod +x "$build/tools/log-setup/log-setup"
iconv -f UTF-8 -t CP1251 "$source_dir/scripts/demo-data/Vave_vev.ini" | sed 's/$/\r/' >"$scratch/sample.ini"

calls() { cat "$scratch/log-setup.calls" 2>/dev/null || true; }

# --- First run: the sample ------------------------------------------------------
lay_out_demo "$build" "$program" 0 >/dev/null
cmp -s "$scratch/sample.ini" "$program/Vave_vev.ini" ||
    fail "the first layout did not write the sample Vave_vev.ini in CP1251 with CR LF"
[ -f "$program/voice/beep.wav" ] && [ -f "$program/help.pdf" ] || fail "the first layout lacks the shipped files"
[ -x "$program/vartel" ] && [ -x "$program/config" ] || fail "the first layout lacks the programs"
[ "$(calls)" = "$program events.dbf" ] || fail "log-setup was not run once for the program directory: $(calls)"

# --- The operator's changes, then a new build and a second run ------------------
printf '[Object5]\r\nName=Added\r\n' >>"$program/Vave_vev.ini"
cp "$program/Vave_vev.ini" "$scratch/changed.ini"
echo 79160000000 >"$program/notlist.txt"
echo own >"$program/voice/own.wav"
echo record >>"$program/events.dbf"
cp "$program/events.dbf" "$scratch/events.dbf"
make_programs "build 2"
: >"$scratch/log-setup.calls"

lay_out_demo "$build" "$program" 0 >/dev/null
cmp -s "$scratch/changed.ini" "$program/Vave_vev.ini" || fail "the second run did not keep the changed Vave_vev.ini"
[ -f "$program/notlist.txt" ] || fail "the second run lost the operator's text list"
[ -f "$program/voice/own.wav" ] || fail "the second run lost a sound the operator added"
cmp -s "$scratch/events.dbf" "$program/events.dbf" || fail "the second run touched the log table"
[ -z "$(calls)" ] || fail "the second run pointed the log alias again: $(calls)"
grep -q 'build 2' "$program/vartel" && grep -q 'build 2' "$program/config" ||
    fail "the second run did not bring the programs just built"

# --- Fresh: the sample again ------------------------------------------------------
: >"$scratch/log-setup.calls"
lay_out_demo "$build" "$program" 1 >/dev/null
cmp -s "$scratch/sample.ini" "$program/Vave_vev.ini" || fail "a fresh layout did not bring back the sample Vave_vev.ini"
[ ! -e "$program/notlist.txt" ] && [ ! -e "$program/voice/own.wav" ] ||
    fail "a fresh layout kept the operator's files"
[ "$(calls)" = "$program events.dbf" ] || fail "a fresh layout did not point the log alias again: $(calls)"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "demo layout checked"
