#!/bin/sh
# The installed player: `cmake --install` into a staging tree, copied, its
# program folder made read-only, and both samples played from replays by an
# ordinary user. The class cache, the games' files and nothing else must
# land in the user's XDG folders; the program folder stays unchanged.
# usage: installed_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -eu
build=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
# A file a run of an older player left in the tree must not be installed.
stray=
if [ ! -e "$source/home/kernel/sig" ]; then
  stray=$source/home/kernel/sig
  printf 'S\n\n' > "$stray"
fi
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > /dev/null
[ -z "$stray" ] || rm -f "$stray"
cp -a "$work/stage/usr" "$work/tree"
tree=$work/tree
user=$work/user
mkdir -p "$user/cache" "$user/config/mevok" "$user/data/mevok/Usr" "$user/run"
printf '0\r\n' > "$user/data/mevok/Usr/seed.txt"   # Star Patrol's waves as the expected output has them
cp "$source/tests/e2e/sample_pages/input.txt" "$work/pages.txt"
cp "$source/tests/e2e/sample_explorer/input.txt" "$work/explorer.txt"

fail() { echo "FAIL: $*"; exit 1; }

# What the package puts where.
[ -x "$tree/bin/mevok" ] || fail "no bin/mevok"
[ -x "$tree/bin/midiPlayer2" ] || fail "no bin/midiPlayer2"
[ -f "$tree/share/mevok/kernel/resource.mevokres" ] || fail "no program folder in share/mevok"
desktop=$tree/share/applications/mevok.desktop
grep -qx 'Categories=Game;' "$desktop" || fail "desktop entry lacks Categories=Game;"
grep -qx 'MimeType=application/x-mevok-page;application/x-mevok-project;' "$desktop" || fail "desktop entry lacks the MIME types"
grep -q 'pattern="\*.cmml"' "$tree/share/mime/packages/mevok.xml" || fail "no MIME type for .cmml"
grep -q 'pattern="\*.mevokprj"' "$tree/share/mime/packages/mevok.xml" || fail "no MIME type for .mevokprj"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop" || fail "desktop entry invalid"; fi
grep -qx 'Icon=mevok' "$desktop" || fail "desktop entry lacks Icon=mevok"
for size in 48 128 256; do
  icon=$tree/share/icons/hicolor/${size}x$size/apps/mevok.png
  [ "$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')" = "$(printf '%08x%08x' $size $size)" ] ||
    fail "no ${size}x$size icon in the hicolor theme"
done
# The program folder holds the repository's files and nothing a run left.
if git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
  git -c core.quotepath=off -C "$source" ls-files home | sed 's|^home/||' | sort > "$work/repository.txt"
  (cd "$tree/share/mevok" && find . -path ./web -prune -o -type f -print | sed 's|^\./||' | sort) > "$work/installed.txt"
  diff "$work/repository.txt" "$work/installed.txt" || fail "the program folder differs from the repository's"
fi

chmod -R a-w "$tree/share/mevok"
(cd "$tree/share/mevok" && find . -exec ls -ld --time-style=+%s {} + | sort) > "$work/before.txt"

# An ordinary user: root runs the player as nobody.
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$user"
  chmod a+rx "$work"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  as_user=""
fi
play() {
  env -i PATH=/usr/bin:/bin HOME="$user" XDG_CACHE_HOME="$user/cache" XDG_CONFIG_HOME="$user/config" \
    XDG_DATA_HOME="$user/data" XDG_RUNTIME_DIR="$user/run" $as_user "$tree/bin/mevok" --headless --console "$@"
}

# Star Patrol, opened through its project file as the desktop would.
(cd "$user" && play --frames 500 --input "$work/pages.txt" "$tree/share/mevok/Usr/default.mevokprj") > "$work/pages.out" 2> "$work/pages.err" ||
  fail "Star Patrol: exit status $?: $(cat "$work/pages.err")"
diff "$source/tests/e2e/sample_pages/expected.out" "$work/pages.out" || fail "Star Patrol's output differs"
[ "$(head -n 1 "$user/data/mevok/Usr/highscore.txt" | tr -d '\r')" = 100 ] || fail "no high score in XDG_DATA_HOME/mevok/Usr"
ls "$user/cache/mevok/Temp" | grep -q . || fail "no class cache in XDG_CACHE_HOME/mevok/Temp"

# A second run reads the high score back from the user's folder.
(cd "$user" && play --frames 5) > "$work/again.out" 2>&1 || fail "second run: $(cat "$work/again.out")"
grep -qx 'title: high score 100' "$work/again.out" || fail "the high score was not read back: $(cat "$work/again.out")"

# The settings are read from the user's configuration folder (a stray line
# there is reported, which shows the file was read).
printf 'not a setting\n' > "$user/config/mevok/Cookies.ini"
(cd "$user" && play --verbose --frames 1) > "$work/cookies.out" 2>&1 || true
grep -q "$user/config/mevok/Cookies.ini: lines that are not settings were ignored: 1" "$work/cookies.out" ||
  fail "the settings were not read from XDG_CONFIG_HOME/mevok: $(cat "$work/cookies.out")"
rm "$user/config/mevok/Cookies.ini"

# Explorer, from its page.
(cd "$user" && play --frames 200 --input "$work/explorer.txt" "$tree/share/mevok/Samples/Explorer/explorer.cmml") > "$work/explorer.out" 2> "$work/explorer.err" ||
  fail "Explorer: exit status $?: $(cat "$work/explorer.err")"
diff "$source/tests/e2e/sample_explorer/expected.out" "$work/explorer.out" || fail "Explorer's output differs"

# The web player is installed when it was built before the install: the
# installed player exports a page with it. Without it, --export-web says how
# to get one.
web_build=$(sed -n 's/^MEVOK_WEB_PLAYER_DIR:PATH=//p' "$build/CMakeCache.txt")
export_web() {
  env -i PATH=/usr/bin:/bin HOME="$user" $as_user "$tree/bin/mevok" --export-web "$tree/share/mevok/Samples/Explorer" "$user/page"
}
if [ -n "$web_build" ] && [ -f "$web_build/mevok.wasm" ]; then
  for file in mevok.js mevok.wasm index.html.in; do
    cmp -s "$web_build/$file" "$tree/share/mevok/web/$file" || fail "the web player's $file was not installed"
  done
  export_web > "$work/export.out" 2>&1 || fail "--export-web: $(cat "$work/export.out")"
  cmp -s "$web_build/mevok.wasm" "$user/page/mevok.wasm" || fail "--export-web did not take the installed web player"
  [ -f "$user/page/index.html" ] && [ -f "$user/page/game.data" ] && [ -f "$user/page.zip" ] ||
    fail "--export-web wrote no page: $(ls "$user/page")"
else
  [ ! -e "$tree/share/mevok/web" ] || fail "a web/ folder was installed without a web player"
  ! export_web > "$work/export.out" 2>&1 || fail "--export-web succeeded without a web player"
  grep -q "tools/web/build_web.sh" "$work/export.out" || fail "--export-web did not say how to get a web player: $(cat "$work/export.out")"
fi

# A script file's own files go next to it, never into the program folder.
mkdir -p "$user/try"
printf 'extends Object;\nw = new FileWriter("note.txt");\nw.writeLn("x");\nw.close();\nprint(fileExists("note.txt"));\n' > "$user/try/note.mevok"
chown -R "$(stat -c %u:%g "$user")" "$user/try"
[ "$(cd "$user" && play --script "$user/try/note.mevok")" = 1 ] || fail "--script could not write its file"
[ -f "$user/try/files/note.txt" ] || fail "--script wrote its file elsewhere"

(cd "$tree/share/mevok" && find . -exec ls -ld --time-style=+%s {} + | sort) > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "the program folder changed"
chmod -R u+w "$tree/share/mevok"
echo "installed player: both samples played, program folder unchanged"
