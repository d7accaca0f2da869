#!/usr/bin/env bash
# Checks that every tracked C++ file follows .clang-format, changing none of them: the names
# of those that do not, and a status of 1.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror
