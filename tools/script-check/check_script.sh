#!/usr/bin/env bash
# Checks of the `ferrolint` script (ROOT/ferrolint) that need no real build: a stand-in `cmake` first on PATH
# plays the build of what a check needs.
#   progress: with standard error not a terminal, each progress line arrives while the build runs (the stand-in
#   build waits until it sees its first step announced on the script's standard error before it goes on), and the
#   build's first step is shown after the glob re-check, a run of the build tool with a count of its own.
#   home-watch: CI's watch of the real home (.ci/home-watch) reports what the project's programs can write (their
#   stores' folders, new entries directly in the home) and nothing of other programs' folders.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
fail() { echo "script_check: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/build"
: >"$work/build/CMakeCache.txt"
cat >"$work/bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
# The build: the glob re-check (a run of its own), one step, then (once the step was shown, or after a long bound)
# the rest, and a failure.
echo "[0/2] Re-checking globbed directories..."
echo "[1/20] Building one"
for ((i = 0; i < 1200; i++)); do
  if grep -q 'building, step 1 of 20' "$WORK/stderr" 2>/dev/null; then
    touch "$WORK/seen-while-building"
    break
  fi
  sleep 0.1
done
echo "[20/20] Linking the last"
exit 1
STANDIN
chmod +x "$work/bin/cmake"
printf 'テスト。\n' >"$work/text.txt"
status=0
WORK="$work" PATH="$work/bin:$PATH" FERROLINT_BUILD_DIR="$work/build" FERROLINT_REGISTRY_DIR="$work/registry" \
  FERROLINT_JOBS=1 "$root/ferrolint" check "$work/text.txt" >/dev/null 2>"$work/stderr" </dev/null || status=$?
[ "$status" -eq 2 ] || fail "progress: the failed build should end the check with status 2, not $status"
[ -e "$work/seen-while-building" ] ||
  fail "progress: the first step was not shown while the build ran; standard error was: $(cat "$work/stderr")"
grep -q 'building, step 20 of 20' "$work/stderr" || fail "progress: the last step is missing: $(cat "$work/stderr")"
grep -Fxq 'ferrolint: building: Re-checking globbed directories...' "$work/stderr" ||
  fail "progress: the glob re-check is not told by what it does: $(cat "$work/stderr")"
echo "script_check: progress arrives as the build runs"

home="$work/home"
mkdir -p "$home/.config/ferrolint/registry" "$home/.cache/tool" "$home/.local/share"
: >"$home/.config/ferrolint/registry/user.json"
: >"$home/.cache/tool/old"
"$root/.ci/home-watch" start "$home" "$work/home-state"
: >"$home/.config/ferrolint/registry/user.json.new"
: >"$home/.cache/tool/new"
mkdir -p "$home/.local/share/Velmora/Common" "$home/.other-tool"
: >"$home/.local/share/Velmora/Common/ZMTPRF2U.DIC"
: >"$home/.ferrolint-leftover"
changes="$("$root/.ci/home-watch" changes "$home" "$work/home-state")"
for expected in .config/ferrolint/registry/user.json.new .local/share/Velmora/Common/ZMTPRF2U.DIC .ferrolint-leftover \
  .other-tool; do
  grep -Fxq -- "$home/$expected" <<<"$changes" || fail "home-watch: $expected is not reported: $changes"
done
! grep -q -e '\.cache' -e 'user\.json$' <<<"$changes" || fail "home-watch: reports what is not the project's: $changes"
echo "script_check: the home watch reports what the project's programs wrote"
