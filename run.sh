#!/usr/bin/env bash
# Builds the app (Release) and starts it against the embedded emulator. Arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Release -DCV_TESTS=OFF -DCV_WERROR=ON >/dev/null
cmake --build build/release -j"$(nproc)" --target cloudvelto
exec build/release/bin/cloudvelto "$@"
