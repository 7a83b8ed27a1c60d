#!/usr/bin/env bash
# Rewrites the ABI baselines in abi/ from a clean build. Run it only for a deliberate change
# of the binary contract, and commit the new baselines together with that change.
source "$(dirname "$0")/abi-build.sh"
for name in "${!abi_binaries[@]}"; do
  abi_describe "${abi_binaries[$name]}" "$abi_top/abi/$name"
  echo "abi: wrote abi/$name"
done
