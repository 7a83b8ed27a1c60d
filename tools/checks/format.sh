#!/usr/bin/env bash
# Fails if a C or C++ source of the project is not in the tree's clang-format style.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
cd "$top"
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format: every source is in the tree's style"
