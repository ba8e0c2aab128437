#!/bin/bash
# findings-diff.sh OLD_BUILD NEW_BUILD OUTDIR TEXTS
#
# Runs two builds of the checker over every file of the folder TEXTS under the settings of $FINDINGS_SETTINGS
# (by default preset 1, preset 2 and every check on: "preset1 preset2 all"; "all-14-7" is every check on with
# option 14 at 7, "only-33-1-34-1" options 33 and 34 alone) and lists the findings that changed.
# $FINDINGS_PIECE_BYTES (50000) is the most text sent in one request: lower it when a setting's answer would pass
# the host's 1 MiB. Writes, for each setting S:
#   OUTDIR/S.old, OUTDIR/S.new   every finding, sorted: file, line, column, rule, text, candidates (tab-separated)
#   OUTDIR/S.diff                the findings added, removed or changed, each under its file, line and sentence
# and prints the counts. Each build needs bin/vantrel, bin/ferrolint-client, bin/ferrolint-register and
# lib/liborvika.so; each gets a settings store of its own, and both run with an empty home of their own (the
# user's stored ignores would change the figures). Runs at most 3 checks at a time.
set -euo pipefail
if [ $# -lt 4 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
texts=$(cd "$4" && pwd)
for b in "$old" "$new"; do
  for f in bin/vantrel bin/ferrolint-client bin/ferrolint-register lib/liborvika.so; do
    [ -e "$b/$f" ] || { echo "findings-diff: $b/$f is missing" >&2; exit 2; }
  done
done

start=$(date +%s)
stores=$(mktemp -d)
trap 'rm -rf "$stores"' EXIT
mkdir -p "$stores/old" "$stores/new" "$stores/home"
# A home of its own: the ignores stored in the user's dictionary would leave their findings out of both sides.
export HOME="$stores/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
FERROLINT_REGISTRY_DIR="$stores/old" "$old/bin/ferrolint-register" "$old/lib/liborvika.so" >/dev/null
FERROLINT_REGISTRY_DIR="$stores/new" "$new/bin/ferrolint-register" "$new/lib/liborvika.so" >/dev/null

# each build must answer a check: a build made with only some targets lacks dictionaries and answers 310
probe=$(mktemp); printf 'テストの文です。\n' > "$probe"
for side in old new; do
  b=$([ $side = old ] && echo "$old" || echo "$new")
  answer=$(FERROLINT_REGISTRY_DIR="$stores/$side" "$b/bin/ferrolint-client" --host "$b/bin/vantrel" --text "$probe" --preset 1 2>&1 || true)
  if ! grep -q '"statusCode":200' <<<"$answer"; then
    echo "findings-diff: $b does not check: $answer" >&2
    echo "  dictionaries in $b/share/ferrolint: $(ls "$b/share/ferrolint" 2>/dev/null | tr '\n' ' ')" >&2
    echo "  (a whole build has them all; build the data targets, e.g. ferrolint_rule_dictionaries," \
         "ferrolint_cooccurrence_dictionary, ferrolint_spelling_dictionaries)" >&2
    rm -f "$probe"; exit 3
  fi
done
rm -f "$probe"
if [ "$(ls "$old/share/ferrolint")" != "$(ls "$new/share/ferrolint")" ]; then
  echo "findings-diff: warning: the builds have different dictionary files:" \
       "$(diff <(ls "$old/share/ferrolint") <(ls "$new/share/ferrolint") | grep '^[<>]' | tr '\n' ' ')" >&2
fi

# every check on: the union of the options of the seven presets of both builds
python3 "$here/findings_diff.py" options "$old" "$stores/old" "$new" "$stores/new" > "$out/all-options.json"

settings="${FINDINGS_SETTINGS:-preset1 preset2 all}"
args=()
for s in $settings; do
  args+=("$old" "$stores/old" "$s" "$out/$s.old" "$new" "$stores/new" "$s" "$out/$s.new")
done
python3 "$here/findings_diff.py" run "$out" "$texts" "${args[@]}"

{
  echo "old: $old"
  echo "new: $new"
  echo "texts: $texts ($(ls "$texts" | wc -l) files, $(cat "$texts"/* | wc -l) lines)"
  python3 "$here/findings_diff.py" compare "$out" "$texts" $settings
  echo "diffs: $out/{$(echo $settings | tr ' ' ,)}.diff; run time $(( $(date +%s) - start )) s"
} | tee "$out/summary.txt"
