#!/bin/sh
# Link launcher of the fuzz target: runs the link line that CMake made for the project's compiler with clang
# and libFuzzer instead. Usage: clang_link.sh CLANG++ ORIGINAL-COMPILER ARGS...
clang="$1"
shift 2
exec "$clang" -fsanitize=fuzzer,address,undefined "$@"
