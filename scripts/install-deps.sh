#!/bin/sh
# Installs the Debian 12 packages that building and testing need, skipping
# those already present. Run as root (or with sudo available). dpkg-dev and
# patch unpack and patch Debian's source of libdeflate, which the build
# fetches itself (scripts/fetch-libdeflate.sh). The multilib compilers and
# the :i386 libraries are for the 32-bit fuzz build (the fuzz32 preset).
set -eu

packages="cmake ninja-build g++ python3 python3-matplotlib sollya binutils file
  zlib1g-dev libgtest-dev googletest libbenchmark-dev libdeflate-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev mingw-w64-tools
  wine wine32:i386 wine64
  clang libclang-rt-14-dev llvm-14 lld-14
  gcc-multilib g++-multilib zlib1g-dev:i386 libdeflate-dev:i386
  qt6-base-dev libgl-dev xvfb xauth
  libpng-dev pkg-config zip unzip faketime
  dpkg-dev patch"

if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

echo "Installing:$missing"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $as_root dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update -qq
$as_root apt-get install -y -qq --no-install-recommends $missing </dev/null
