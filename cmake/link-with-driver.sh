#!/bin/sh
# Linker launcher: runs the link command that CMake made with another
# compiler driver of the same toolchain. $1 is that driver, $2 the compiler
# that CMake put first (dropped), the rest the link arguments.
set -eu
driver=$1
shift 2
exec "$driver" "$@"
