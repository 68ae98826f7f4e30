#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: packages already present are skipped without touching apt.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config git
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libenet-dev libopenal-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  libglm-dev libfmt-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # bronya-sim's tests parse the report page and render its charts to PNG
  libxml2-utils librsvg2-bin
  # the package checks: CPack's library scan, lintian, the desktop entry, metainfo and unit checks
  file lintian desktop-file-utils appstream systemd man-db
  # make fuzz: libFuzzer comes with clang's runtime, which clang only recommends, so it is named.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "deps.sh: missing packages (${missing[*]}) and not root, with no sudo to install them" >&2
    exit 1
  fi
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -qq || ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "deps.sh: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
