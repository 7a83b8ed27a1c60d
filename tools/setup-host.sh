#!/usr/bin/env bash
# Installs what is missing on a fresh Debian machine, with apt-get (as root):
#   tools/setup-host.sh           what the build and the main program need (host-packages.txt)
#   tools/setup-host.sh --tests   that, and what the tests, benchmarks and checks add
#                                 (test-packages.txt)
# Installs only what is missing, so it is quick on a machine that has everything. Not as root,
# with something missing, it names the packages and exits 1 rather than failing inside apt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/host-packages.txt")
case "${1:-}" in
  --tests) lists+=("$here/test-packages.txt") ;;
  "") ;;
  *)
    echo "usage: tools/setup-host.sh [--tests]" >&2
    exit 2
    ;;
esac
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
((${#missing[@]})) || exit 0
if ((EUID != 0)); then
  echo "setup: run as root or install: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
