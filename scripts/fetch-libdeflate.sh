#!/bin/sh
# Fetches Debian's source package of libdeflate, checks it, unpacks it into a
# cache outside the source tree and prints the unpacked directory. The build
# (cmake/libdeflate.cmake) runs it at configure time; a second run, or one in
# parallel, finds the cache and fetches nothing.
#
# apt-get fetches with a private copy of this machine's own apt sources, made
# into deb-src entries, and private lists and cache directories: the system's
# apt setup is left as it is and no host is named here. apt checks the files
# against the signed index; the SHA-256 sums below pin them again, and
# dpkg-source checks the tarballs against the .dsc while unpacking.
#
# When Debian patches a release's package (a security or point-release
# update: 1.14-1 becomes 1.14-1+deb12u1), its index drops the pinned version.
# The script then takes the version the index has, if it is of the same
# upstream release: its upstream tarball must still be the pinned one, and
# its Debian part is checked by apt and dpkg-source alone. The build's own
# patches then tell whether they still apply.
#
# Cache: ${TW_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick}
set -eu

package=libdeflate
version=1.14-1
dsc_sha256=1f82791c5ac5623ed110e09cc991471deebfe4c419414392d1242e122c6f4c19
orig_sha256=89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac
debian_sha256=4794c379cc4e77eaeb283620bd80a7ce57b858af508f80ba6d5efbc4bcb10434

upstream=${version%-*}
cache=${TW_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick}
unpacked=$cache/$package-$upstream
mkdir -p "$cache"

# One fetch at a time; whoever waited finds the result.
exec 9>"$cache/$package.lock"
flock 9
if [ -f "$unpacked/.checked" ]; then
  echo "$unpacked"
  exit 0
fi

work=$(mktemp -d "$cache/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/files"
: >"$apt_dir/sources.list"

# The machine's sources as source entries: deb822 files get "Types: deb-src",
# one-line files "deb-src" in place of "deb".
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/${f##*/}"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n -E 's/^[[:space:]]*deb(-src)?([[:space:]])/deb-src\2/p' "$f" >>"$apt_dir/sources.list"
done

apt_get() {
  sandbox=""
  # As root apt would drop to its _apt user, which cannot write the private
  # directories; it then warns and goes on as root anyway.
  [ "$(id -u)" -ne 0 ] || sandbox="-o APT::Sandbox::User=root"
  # shellcheck disable=SC2086
  apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    $sandbox "$@"
}

check() {
  echo "$2  $work/files/$1" | sha256sum -c --quiet - >&2 ||
    { echo "fetch-libdeflate.sh: $1 is not the pinned file" >&2; exit 1; }
}

echo "Fetching Debian's source package $package $version into $cache" >&2
apt_get update >&2
if (cd "$work/files" && apt_get source --download-only "$package=$version") >&2; then
  check "${package}_$version.dsc" "$dsc_sha256"
  check "${package}_$version.debian.tar.xz" "$debian_sha256"
else
  echo "fetch-libdeflate.sh: $package $version is not in the index; taking the version it has" >&2
  rm -rf "$work/files" && mkdir "$work/files"
  (cd "$work/files" && apt_get source --download-only "$package") >&2
  set -- "$work/files/${package}_"*.dsc
  [ $# -eq 1 ] && [ -f "$1" ] || { echo "fetch-libdeflate.sh: no single .dsc fetched" >&2; exit 1; }
  version=${1##*/${package}_}
  version=${version%.dsc}
  [ "${version%-*}" = "$upstream" ] ||
    { echo "fetch-libdeflate.sh: the index has $package $version, not upstream $upstream" >&2; exit 1; }
  echo "fetch-libdeflate.sh: using $package $version" >&2
fi
check "${package}_$upstream.orig.tar.gz" "$orig_sha256"

# dpkg-source checks the tarballs against the .dsc and applies Debian's patches.
dpkg-source --no-copy -x "$work/files/${package}_$version.dsc" "$work/source" >&2
echo "$version" >"$work/source/.checked"
rm -rf "$unpacked"
mv "$work/source" "$unpacked"
echo "$unpacked"
