# What ./try and ./check need installed, and installing it: sourced by
# them. Each need names a command or a file and the Debian package that
# brings it; install_needs installs the missing ones through apt-get, as
# root or through sudo, or prints the one command that would and stops.
#
#   . tools/needs.sh
#   need_command cmake cmake
#   need_file /usr/include/CLI/CLI.hpp libcli11-dev
#   install_needs try "building and starting the programs"

needed_packages=""

need_command() {
    command -v "$1" >/dev/null 2>&1 || needed_packages="$needed_packages $2"
}

need_file() {
    [ -e "$1" ] || needed_packages="$needed_packages $2"
}

# install_needs WHO WHAT: WHO is the script, for its messages; WHAT is what
# the packages are for.
install_needs() {
    [ -n "$needed_packages" ] || return 0
    packages=${needed_packages# }
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "$1: $2 needs the Debian packages $packages; install what they hold with this system's package manager" >&2
        exit 1
    fi
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
        # sudo asks for a password only where someone can type it.
        as_root="sudo"
    else
        echo "$1: $2 needs $packages, which this user cannot install; as root, run:" >&2
        echo "    apt-get install $packages" >&2
        exit 1
    fi
    # apt-get's own lines show what it fetches and sets up, as it goes.
    echo "$1: installing $packages, for $2 (${as_root:+sudo }apt-get install)" >&2
    if ! { $as_root apt-get update &&
        $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $packages </dev/null; }; then
        echo "$1: apt-get could not install them; to try again, run:" >&2
        echo "    ${as_root:+sudo }apt-get install $packages" >&2
        exit 1
    fi
    needed_packages=""
}
