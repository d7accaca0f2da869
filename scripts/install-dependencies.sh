#!/bin/sh
# Installs the Debian packages that the build, the tests and CI need and that a fresh machine may
# lack. Safe to run again: it asks apt only for what is missing, and does nothing when all is there.
set -eu

packages="cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev"
# Eigen (header-only): the FFT and the sparse solver of the Monte Carlo reference.
packages="$packages libeigen3-dev"
# Boost.Geometry (header-only): the union and the cut to the grid of velmor-map's band outlines.
packages="$packages libboost-dev"
# expat and nlohmann-json (header-only): the map writers' fuzz target parses their SVG and GeoJSON back.
packages="$packages libexpat1-dev nlohmann-json3-dev"
# clang-format: scripts/check-format.sh, which CI runs over every C++ file.
packages="$packages clang-format"
# With --ci, what only CI needs: clang with libFuzzer for the fuzz targets, and GDAL's ogrinfo, with which the map tests check the band polygons
# too (they skip that check where it is absent).
if [ "${1:-}" = "--ci" ]; then
    packages="$packages gdal-bin clang libclang-rt-14-dev"
fi

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "installing:$missing"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
# shellcheck disable=SC2086
$sudo_cmd apt-get install -y -qq --no-install-recommends $missing
