#!/bin/sh
# Every program of the build and every script of tools/: --help prints usage on standard output and exits 0; a
# usage error exits 2 with one line on standard error (scripts: no Python traceback).
# Run as: check_help.sh BIN_DIR SOURCE_DIR
bin="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" TMPDIR="$work" \
  FERROLINT_REGISTRY_DIR="$work/registry"
# No time bound of its own: how long a loaded machine takes to start a program says nothing of its help, and a
# program that never ends is ended with the test by ctest.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Programs that take arguments from their callers and ignore the rest (the host gets the browser's, the setup
# tool the installer's, the agent a path), and benchmarks whose command line is the benchmark library's.
takes_any_argument() {
  case "$1" in vantrel|check|dravik|*_bench) return 0 ;; esac
  return 1
}

for program in "$bin"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name="$(basename "$program")"
  "$program" --help >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "$name --help: exit status $status"
  [ -s "$work/out" ] || fail "$name --help: nothing on standard output"
  takes_any_argument "$name" && continue
  "$program" --no-such-option >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option: exit status $status, not 2"
  lines="$(wc -l <"$work/err")"
  [ "$lines" -eq 1 ] || fail "$name --no-such-option: $lines lines on standard error, not 1: $(cat "$work/err")"
done

for script in "$src"/tools/*/*.py "$src"/tools/benchmark/host-vs-mecab; do
  [ -f "$script" ] || continue
  name="${script#"$src"/}"
  python3 "$script" --help >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "$name --help: exit status $status"
  [ -s "$work/out" ] || fail "$name --help: nothing on standard output"
  python3 "$script" --no-such-option >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option: exit status $status, not 2"
  if grep -q Traceback "$work/err"; then fail "$name --no-such-option: a traceback"; fi
done

"$src/ferrolint" --help >"$work/out" 2>&1 || fail "ferrolint --help: exit status $?"
"$src/ferrolint" no-such-command >"$work/out" 2>&1
[ $? -eq 2 ] || fail "ferrolint no-such-command: not exit status 2"
# Each command's --help, before anything is built: help, and no build started.
for command in test check ignores install uninstall; do
  FERROLINT_BUILD_DIR="$work/no-build" "$src/ferrolint" "$command" --help >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "ferrolint $command --help: exit status $status: $(head -c 300 "$work/err")"
  grep -q "^usage: ./ferrolint $command" "$work/out" || fail "ferrolint $command --help: no usage line"
  [ ! -e "$work/no-build" ] || fail "ferrolint $command --help: started a build"
  rm -rf "$work/no-build"
done

[ "$failures" -eq 0 ] || exit 1
echo "every program answers --help and usage errors"
