#!/usr/bin/env bash
# quillmoor-cli's manual page and bash completion as `cmake --install` puts them: the page
# renders without a roff warning and tells of each command's options, and the completion
# offers what a user types next.
#   manual_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
page="$work/prefix/share/man/man1/quillmoor-cli.1"
completion="$work/prefix/share/bash-completion/completions/quillmoor-cli"
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "roff warnings: $warnings"
text=$(MANWIDTH=100 man -l "$page" 2>/dev/null | col -b)
for line in "convert-dir" "-j, --jobs N" "disc extract" "--format bmp|png|none" "EXIT STATUS"; do
  grep -qF -- "$line" <<<"$text" || fail "the page lacks \"$line\""
done

# What the completion offers for a command line whose last word is being typed.
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
           _quillmoor_cli; for w in "${COMPREPLY[@]}"; do echo "$w"; done | sort | tr "\n" " "' \
    _ "$completion" quillmoor-cli "$@"
}
mkdir -p "$work/files/art"
touch "$work/files/title.cel"
cd "$work/files"
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086
  got=$(complete_line $words "")
  [ "$got" = "$expected" ] || fail "after \"$words\": got \"$got\", expected \"$expected\""
done <<'CASES'
|--help --version audio convert convert-dir disc export extract frames help info list probe video 
disc|extract info list 
convert --format|bmp png 
frames --format|bmp none png 
video --format|mkv mp4 
export --video|mkv mp4 
convert-dir -j|
convert-dir -o|art 
convert|art title.cel 
CASES
# A half-typed option.
got=$(complete_line convert-dir --j)
[ "$got" = "--jobs " ] || fail "after \"convert-dir --j\": got \"$got\""
got=$(complete_line disc info --)
[ "$got" = "--help --json " ] || fail "after \"disc info --\": got \"$got\""
exit "$failed"
