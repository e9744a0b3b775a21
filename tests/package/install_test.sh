#!/bin/sh
# Installs this build three ways, each into a scratch folder and none onto
# the machine: with cmake --install into a prefix, as the README has a
# learner do; as the .deb, unpacked with dpkg-deb -x; and as the .tar.gz,
# unpacked into a prefix. From each, run as a learner runs them, with the
# prefix's bin first on PATH: the installed zelta over a copy of the
# installed demo lists (the same output and lists as the built program),
# zelta-list making a list, exporting it and showing its stats, its drill
# command finding the installed drill beside it, and man finding both
# manual pages from PATH and rendering them without a warning.
#   install_test.sh BUILD_DIR BUILT_PROGRAM
set -eu
build=$1
built=$2
fail() {
    echo "install_test: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb man manpath iconv; do
    command -v "$tool" >/dev/null 2>&1 || { echo "install_test: skipped, needs $tool"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelta-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
session='L 8 T 1 y n y e P 1 U 1 e x'

# The programs of the prefix alone, and the system's own tools.
path_of() {
    echo "$1/bin:/usr/bin:/bin"
}

# runs_from PREFIX HOW: the installed programs of PREFIX run as they should.
runs_from() {
    prefix=$1
    how=$2
    for file in bin/zelta bin/zelta-list share/man/man1/zelta.1.gz share/man/man1/zelta-list.1.gz \
        share/doc/zelta/README.md; do
        [ -f "$prefix/$file" ] || fail "$how leaves no $file"
    done
    [ "$(ls "$prefix"/share/zelta/zelta_list*.txt | wc -l)" -eq 8 ] || fail "$how leaves no eight demo lists"
    path=$(path_of "$prefix")
    runs=$work/runs-$(basename "$prefix")
    lists=$runs/lists
    mkdir "$runs" "$lists"
    rm -rf "$work/built-lists"
    mkdir "$work/built-lists"
    cp "$prefix"/share/zelta/zelta_list*.txt "$lists/"
    cp "$prefix"/share/zelta/zelta_list*.txt "$work/built-lists/"

    # The drill, by its name on PATH, as the built one.
    (cd "$lists" && echo "$session" | env PATH="$path" zelta >"$work/installed.out") || fail "the drill of $how failed"
    (cd "$work/built-lists" && echo "$session" | "$built" >"$work/built.out") || fail "the built drill failed"
    cmp -s "$work/installed.out" "$work/built.out" || fail "the drill of $how writes otherwise than the built one"
    diff -r "$lists" "$work/built-lists" >/dev/null || fail "the drill of $how leaves other lists"
    cmp -s "$lists/zelta_list1.txt" "$prefix/share/zelta/zelta_list1.txt" && fail "the drill of $how wrote no answer"

    # zelta-list makes a list that the drill tests, exports it as it was
    # given, and shows the lists of a folder at a glance.
    made=$runs/made
    mkdir "$made"
    printf 'apple\n\350\241\250\tOK\n' >"$made/words.txt"
    (cd "$made" && env PATH="$path" zelta-list new 1 words.txt 2>/dev/null) || fail "zelta-list new of $how failed"
    (cd "$made" && echo 'T 1 y e e x' | env PATH="$path" zelta >/dev/null) || fail "the drill of $how failed on a list made"
    [ "$(cat "$made/zelta_list1.txt")" = "$(printf '1,apple,OK\r\n2,\225\134,OK\r')" ] ||
        fail "zelta-list of $how made another list"
    (cd "$made" && env PATH="$path" zelta-list export 1) >"$work/exported.txt" || fail "zelta-list export of $how failed"
    [ "$(cat "$work/exported.txt")" = "$(printf 'apple\tOK\n\350\241\250\tOK')" ] || fail "the export of $how differs"
    (cd "$lists" && env PATH="$path" LC_ALL=C.UTF-8 zelta-list stats) >"$work/stats.txt" ||
        fail "zelta-list stats of $how failed"
    grep -q '^   8       60 ' "$work/stats.txt" || fail "zelta-list stats of $how shows another count: $(cat "$work/stats.txt")"

    # The drill command finds the drill beside it, and shows its text in UTF-8.
    (cd "$made" && echo 'P 1 e x' | env PATH="$path" LC_ALL=C.UTF-8 zelta-list drill) >"$work/viewed.txt" ||
        fail "the drill view of $how failed"
    (cd "$made" && echo 'P 1 e x' | "$prefix/bin/zelta" | iconv -f CP932 -t UTF-8) >"$work/converted.txt"
    cmp -s "$work/viewed.txt" "$work/converted.txt" || fail "the drill view of $how shows another text"

    # man finds the pages from PATH alone, and renders them without a warning.
    for page in zelta zelta-list; do
        found=$(env -u MANPATH PATH="$path" man -w "$page") || fail "man does not find $page from the PATH of $how"
        [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man finds $found for $page, not that of $how"
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$found" >"$work/$page.txt" 2>"$work/man.err"
        [ -s "$work/man.err" ] && fail "man -l warns of $page.1 of $how: $(cat "$work/man.err")"
    done
    grep -q 'HOW ANSWERS ARE SAVED' "$work/zelta.txt" || fail "the manual page of $how does not render"
    grep -q 'share/zelta/zelta_list' "$work/zelta.txt" || fail "the manual page of $how misplaces the demo lists"
    grep -q 'zelta-list new 3 words.txt --force' "$work/zelta-list.txt" ||
        fail "the manual page of zelta-list of $how does not render"
}

# As the README has a learner install what ./try built.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
runs_from "$work/prefix" "cmake --install"

# The .deb, unpacked as dpkg would install it under /.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
dpkg-deb -x "$work"/package/zelta_*.deb "$work/root"
runs_from "$work/root/usr" "the .deb"

# The .tar.gz holds bin/, share/ and nothing above them, for a prefix.
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/archive" >/dev/null
mkdir "$work/unpacked"
tar -xzf "$work"/archive/zelta-*.tar.gz -C "$work/unpacked"
[ "$(ls "$work/unpacked")" = "$(printf 'bin\nshare')" ] || fail "the .tar.gz holds more than bin/ and share/ at its top"
runs_from "$work/unpacked" "the .tar.gz"

echo "install_test: cmake --install, $(ls "$work"/package/zelta_*.deb | xargs basename) and" \
    "$(ls "$work"/archive/zelta-*.tar.gz | xargs basename) each run both programs and show their manual pages"
