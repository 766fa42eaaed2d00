#!/usr/bin/env bash
# Installs what is missing, builds the editor (Release) and makes its Debian package, then says
# how to install it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/ensure-packages.sh
build_dir=${ZB6_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target zb6_program
out_dir=$(cd "$build_dir" && pwd)/package
rm -f "$out_dir"/*.deb
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir" >/dev/null
deb=$(ls "$out_dir"/*.deb)
echo "Package: $deb"
echo "Install it with:  sudo apt-get install $deb"
