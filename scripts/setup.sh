#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds
# the library into build/. Run as root on Debian 12; as another user it prints
# the apt-get line to run first. JOBS sets the number of parallel build jobs
# (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config libldap-dev zlib1g-dev libboost-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          abigail-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"${JOBS:-$(nproc)}" --target zarp
