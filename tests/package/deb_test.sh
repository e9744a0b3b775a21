#!/bin/sh
# Packs this build as a .deb, installs it into a scratch root with dpkg -x,
# runs the installed zelta over a copy of its installed demo lists with a
# scripted session (the same output and lists as the built program), makes
# a list with the installed zelta-list and exports it, and renders both
# manual pages with man -l, which must give no warning; and unpacks the
# .tar.gz into a prefix.
#   deb_test.sh BUILD_DIR BUILT_PROGRAM
set -eu
build=$1
built=$2
fail() {
    echo "deb_test: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb man; do
    command -v "$tool" >/dev/null 2>&1 || { echo "deb_test: skipped, needs $tool"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelta-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
dpkg-deb -x "$work"/package/zelta_*.deb "$work/root"
root=$work/root

for file in usr/bin/zelta usr/bin/zelta-list usr/share/man/man1/zelta.1.gz usr/share/man/man1/zelta-list.1.gz \
    usr/share/doc/zelta/README.md; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
[ "$(ls "$root"/usr/share/zelta/zelta_list*.txt | wc -l)" -eq 8 ] || fail "the package lacks the eight demo lists"

session='L 8 T 1 y n y e P 1 U 1 e x'
for which in installed built; do
    mkdir "$work/$which"
    cp "$root"/usr/share/zelta/zelta_list*.txt "$work/$which/"
done
program="$root/usr/bin/zelta"
(cd "$work/installed" && echo "$session" | "$program" >../installed.out) || fail "the installed program failed"
(cd "$work/built" && echo "$session" | "$built" >../built.out) || fail "the built program failed"
cmp -s "$work/installed.out" "$work/built.out" || fail "the installed program writes otherwise than the built one"
diff -r "$work/installed" "$work/built" >/dev/null || fail "the installed program leaves other lists"
cmp -s "$work/installed/zelta_list1.txt" "$root/usr/share/zelta/zelta_list1.txt" && fail "the test wrote no answer"

# The installed zelta-list makes a list that the installed drill tests,
# and exports it as it was given.
mkdir "$work/made"
printf 'apple\n\350\241\250\tOK\n' >"$work/made/words.txt"
(cd "$work/made" && "$root/usr/bin/zelta-list" new 1 words.txt 2>/dev/null) || fail "the installed zelta-list failed"
(cd "$work/made" && echo 'T 1 y e e x' | "$program" >/dev/null) || fail "the installed program failed on a list made"
[ "$(cat "$work/made/zelta_list1.txt")" = "$(printf '1,apple,OK\r\n2,\225\134,OK\r')" ] ||
    fail "the installed zelta-list made another list"
(cd "$work/made" && "$root/usr/bin/zelta-list" export 1) >"$work/exported.txt" || fail "the installed export failed"
[ "$(cat "$work/exported.txt")" = "$(printf 'apple\tOK\n\350\241\250\tOK')" ] || fail "the installed export differs"

# The installed zelta-list's drill command finds the installed drill beside
# it, and shows its text in UTF-8.
(cd "$work/made" && echo 'P 1 e x' | LC_ALL=C.UTF-8 "$root/usr/bin/zelta-list" drill) >"$work/viewed.txt" ||
    fail "the installed drill view failed"
(cd "$work/made" && echo 'P 1 e x' | "$program" | iconv -f CP932 -t UTF-8) >"$work/converted.txt"
cmp -s "$work/viewed.txt" "$work/converted.txt" || fail "the installed drill view shows another text"

# The .tar.gz unpacks into a prefix as it is: bin/, share/, nothing above.
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/archive" >/dev/null
mkdir "$work/prefix"
tar -xzf "$work"/archive/zelta-*.tar.gz -C "$work/prefix"
for file in bin/zelta bin/zelta-list share/man/man1/zelta.1.gz share/doc/zelta/README.md share/zelta/zelta_list1.txt; do
    [ -f "$work/prefix/$file" ] || fail "the .tar.gz unpacks without $file at the top"
done

for page in zelta zelta-list; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/man.err"
    [ -s "$work/man.err" ] && fail "man -l warns of $page.1: $(cat "$work/man.err")"
done
grep -q 'HOW ANSWERS ARE SAVED' "$work/zelta.txt" || fail "the manual page does not render"
grep -q '/usr/share/zelta/zelta_list' "$work/zelta.txt" || fail "the manual page misplaces the demo lists"
grep -q 'zelta-list new 3 words.txt --force' "$work/zelta-list.txt" ||
    fail "the manual page of zelta-list does not render"
echo "deb_test: $(ls "$work"/package/zelta_*.deb | xargs basename) installs, runs and shows its manual pages"
