#!/usr/bin/env bash
# The Debian package of a build tree: made by cpack, checked (control fields, files), installed by
# dpkg into an empty root made here, its programs run from there, then removed without a trace.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}
# Whether what a command prints has a line matching PATTERN (the whole output read first: grep -q
# ending early would break the command's pipe).
prints() {
  local pattern=$1 output
  shift
  output=$("$@") && grep -q "$pattern" <<<"$output"
}
# Runs a command quietly, showing what it printed only when it fails.
quietly() {
  "$@" >"$work/output" 2>&1 || { cat "$work/output" >&2; fail "failed: $*"; }
}

# zstd: the same package, made faster than with the default compression.
quietly cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd
deb=$(ls "$work"/out/*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = zettools ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version: $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6charts6 libqt6printsupport6 libudev1 qt6-qpa-plugins; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/zettools usr/bin/zetctl usr/bin/zetsim \
  usr/share/man/man1/zettools.1.gz usr/share/man/man1/zetctl.1.gz usr/share/man/man1/zetsim.1.gz \
  usr/share/bash-completion/completions/zetctl usr/share/applications/zettools.desktop \
  usr/share/icons/hicolor/scalable/apps/zettools.svg usr/share/icons/hicolor/128x128/apps/zettools.png; do
  grep -qxF "./$file" <<<"$contents" || fail "the package lacks /$file"
done

# Everything it depends on is a package apt can install here (nothing is installed: a simulation).
quietly apt-get -s install "$deb"

# An empty root with a dpkg database of its own. The libraries stay those of this machine, so
# --force-depends stands for the dependencies checked above.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
quietly dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb"
prints "^Status: install ok installed$" dpkg --root="$root" -s zettools || fail "dpkg does not list it as installed"

prints "^zetctl: commands for ZET terminals" "$root/usr/bin/zetctl" --help || fail "the installed zetctl --help"
prints "^zetsim: " "$root/usr/bin/zetsim" --help || fail "the installed zetsim --help"
prints "^zettools: " "$root/usr/bin/zettools" --help || fail "the installed zettools --help"
for page in zettools zetctl zetsim; do
  prints "^\.TH \"$page\" \"1\"" gzip -dc "$root/usr/share/man/man1/$page.1.gz" || fail "the man page of $page"
done
prints _zetctl bash -c "source '$root/usr/share/bash-completion/completions/zetctl' && complete -p zetctl" ||
  fail "the installed completion does not load"
grep -qx "Exec=zettools" "$root/usr/share/applications/zettools.desktop" || fail "the desktop entry"

quietly dpkg --root="$root" --force-not-root --log=/dev/null -r zettools
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "removal left $left"
echo "package: $(basename "$deb") installs, runs and goes"
