#!/usr/bin/env bash
# Fails on any difference between the ABI baselines in abi/ and a fresh build: the exported
# functions, the public records and the engine's interface, vtable order included.
# A deliberate change updates the baselines with abi/update-baseline.sh.
source "$(dirname "$0")/../../abi/abi-build.sh"
failed=0
for name in "${!abi_binaries[@]}"; do
  abi_describe "${abi_binaries[$name]}" "$abi_build/$name"
  # Every non-zero status fails: 4 is a change, 8 and 12 incompatible ones, 1 and 2 errors.
  status=0
  abidiff "$abi_top/abi/$name" "$abi_build/$name" || status=$?
  if ((status != 0)); then
    echo "abi: $(basename "${abi_binaries[$name]}") differs from abi/$name (abidiff status $status)" >&2
    failed=1
  fi
done
if ((failed)); then
  echo "abi: if the change is deliberate, run abi/update-baseline.sh and commit the result" >&2
  exit 1
fi
echo "abi: libhalvo_client.so and the engine interface match the baselines"
