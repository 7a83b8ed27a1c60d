# Sourced by the consumer tests: what a built consumer must show. Each check prints the reason
# and exits non-zero on failure.

# fail <message...>
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_loaded_from <program> <library soname> <folder>: the loader takes the library from
# <folder>, with no LD_LIBRARY_PATH.
expect_loaded_from() {
  local program=$1 soname=$2 folder=$3 path
  path=$(env -u LD_LIBRARY_PATH ldd "$program" | awk -v name="$soname" '$1 == name { print $3 }')
  [ -n "$path" ] || fail "$program does not load $soname"
  [ "$path" != not ] || fail "$program: the loader finds no $soname"
  [ "$(realpath "$path")" = "$(realpath "$folder/$soname")" ] ||
    fail "$program loads $soname from $path, not from $folder"
}

# expect_no_paths_into <elf file> <folder...>: no run path or needed entry names the folders.
expect_no_paths_into() {
  local elf=$1 dynamic folder
  shift
  dynamic=$(readelf -dW "$elf" | grep -E '\((NEEDED|RPATH|RUNPATH)\)')
  for folder in "$@"; do
    if grep -qF -- "$folder" <<<"$dynamic"; then
      fail "$elf names $folder in its dynamic section:"$'\n'"$dynamic"
    fi
  done
}

# run_in <folder> <program>: runs the program from an empty folder (the reference engine's asset
# root when no Java object is given), with no LD_LIBRARY_PATH.
run_in() {
  mkdir -p "$1"
  (cd "$1" && env -u LD_LIBRARY_PATH "$2") || fail "$2 exited with status $?"
}
