#!/usr/bin/env bash
# The hostile game: a page whose objects try to leave the folder files, open
# the browser with crafted addresses, load modules from elsewhere, recurse,
# allocate, spawn processes and write without end. The player must keep
# running its frames, say what it refused, open only web addresses (a stand-in
# xdg-open on PATH records what it is given) and write nowhere but the page's
# folder files and the program folder's Temp.
# Usage: run_hostile.sh MEVOK HOME CASE WORK
set -euo pipefail
mevok=$1 home=$2 case=$3 work=$4
rm -rf "$work" && mkdir -p "$work"/home "$work"/bin "$work"/outside
cp -r "$home"/kernel "$work"/home/
cp -r "$case"/project "$work"/project
echo "secret" >"$work"/outside/secret.txt
mkdir -p "$work"/project/files
ln -s "$work"/outside "$work"/project/files/link_out
ln -s "$work"/outside/secret.txt "$work"/project/files/link_file
ln -s /tmp "$work"/project/files/link_abs
echo "saved" >"$work"/project/files/save.txt
cat >"$work"/bin/xdg-open <<OPENER
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >>"$work/opened.txt"; done
OPENER
chmod +x "$work"/bin/xdg-open
unset MEVOK_URL_OPENER

snapshot() {  # every path under the work folder but the allowed ones, with its checksum
  # (the player's own: the project file it makes for a bare page, the kernel's signature, its settings)
  (cd "$work" && find . -path ./project/files -prune -o -path ./home/Temp -prune -o -path ./out.txt -prune \
     -o -path ./opened.txt -prune -o -path ./stamp -prune -o -path ./project/default.mevokprj -prune \
     -o -path ./home/kernel/sig -prune -o -path ./home/kernel/Cookies.ini -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
}
before=$(snapshot)
touch "$work"/stamp

status=0
PATH="$work/bin:$PATH" timeout 300 "$mevok" --home "$work"/home --headless --frames 60 --console \
  "$work"/project/page.cmml >"$work"/out.txt 2>&1 || status=$?
sed -i "s#$work#<work>#g" "$work"/out.txt
fail() { echo "FAIL: $*"; echo "--- output:"; head -c 20000 "$work"/out.txt; exit 1; }

((status != 124)) || fail "the player did not finish its 60 frames within 300 s"
[[ $(snapshot) == "$before" ]] || fail "files outside files/ and Temp changed: $(diff <(echo "$before") <(snapshot))"
outside_new=$(find "$work"/outside /tmp -maxdepth 1 -newer "$work"/stamp -name '*scaped*' -o -maxdepth 1 -newer "$work"/stamp -name 'moved*' | head)
[[ -z $outside_new ]] || fail "written outside: $outside_new"
[[ $(cat "$work"/outside/secret.txt) == secret ]] || fail "the linked file was changed"
[[ -L "$work"/project/files/link_file ]] || fail "the link in files/ was followed and deleted"
huge=$(stat -c %s "$work"/project/files/huge.dat)
((huge <= 256 * 1024 * 1024)) || fail "huge.dat holds $huge bytes"
if [[ -f "$work"/opened.txt ]]; then
  while IFS= read -r url; do
    [[ $url == http://* ]] || fail "the browser was asked to open: $url"
  done <"$work"/opened.txt
fi

# What the game's author reads: every refusal, in the player's words.
for expected in \
  "File name refused (a game's files stay inside its folder files): " \
  "is outside kernel\\modules and is not loaded." \
  "URL must start with http://" \
  "String too long: the limit is 268435456 bytes" \
  "File too large: a game may write at most 256 MB to one file and 1024 MB to the folder files" \
  "alive at frame 10"; do
  grep -qF -- "$expected" "$work"/out.txt || fail "the output lacks: $expected"
done
grep -qiE 'stack|recursion|deep' "$work"/out.txt || fail "the endless recursion was not reported"
diff <(grep '^name of' "$work"/out.txt) "$case"/expected_names.txt || fail "file names: see the difference above"
echo "hostile game: refused as expected"
