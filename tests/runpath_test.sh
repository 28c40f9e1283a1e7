#!/usr/bin/env bash
# Every program and module the build makes, in the build tree and installed
# under a scratch prefix, names in its run path (RPATH or RUNPATH) only
# absolute folders or folders relative to itself ($ORIGIN): an empty or
# relative entry is read by the loader against the current directory, where
# anyone who can write a data folder could plant a library.
# Usage: tests/runpath_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "runpath_test: $*" >&2; exit 1; }

# Prints "file: entry" for each entry of file's run paths that is neither
# absolute nor $ORIGIN-based; nothing for a file without a dynamic section.
bad_entries() {
  local file=$1 line paths entry
  while IFS= read -r line; do
    paths=${line#*[}
    paths=${paths%]*}
    # A trailing ":" is an empty last entry, which read would drop.
    [ "${paths: -1}" = ":" ] && echo "$file: (empty)"
    IFS=: read -r -a entries <<<"$paths"
    [ ${#entries[@]} -eq 0 ] && echo "$file: (empty)"
    for entry in "${entries[@]}"; do
      case "$entry" in
        /*|'$ORIGIN'|'$ORIGIN/'*|'${ORIGIN}'|'${ORIGIN}/'*) ;;
        *) echo "$file: ${entry:-(empty)}" ;;
      esac
    done
  done < <(readelf -d "$file" 2>/dev/null | grep -E '\((RPATH|RUNPATH)\)' || true)
}

# Every ELF file with a dynamic section under a folder (the build's own
# object files and CMake's probes in CMakeFiles/ are no programs); prints the
# files checked.
check_tree() {
  local top=$1 file bad=""
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    readelf -d "$file" 2>/dev/null | grep -q 'Dynamic section' || continue
    echo "$file"
    bad+=$(bad_entries "$file")
  done < <(find "$top" -path "$top/CMakeFiles" -prune -o -type f -print0)
  [ -z "$bad" ] || fail "empty or relative run path entries:"$'\n'"$bad"
}

# The program and every module are among the files checked.
expect_checked() {
  local list=$1 top=$2 name
  for name in bin/qelm lib/qelm/hdf5.so lib/qelm/cbf.so lib/qelm/tiff.so lib/qelm/jpeg.so lib/qelm/windows.so; do
    grep -qx "$top/$name" <<<"$list" || grep -qx "$top/lib/[^/]*/qelm/${name#lib/qelm/}" <<<"$list" ||
      fail "$top/$name was not checked"
  done
}

# The check itself finds what it looks for.
echo 'int f(void) { return 0; }' >"$scratch/f.c"
for rpath in "/usr/lib:" "lib" "/usr/lib::/lib"; do
  cc -shared -fPIC -Wl,--enable-new-dtags,-rpath,"$rpath" -o "$scratch/probe.so" "$scratch/f.c"
  [ -n "$(bad_entries "$scratch/probe.so")" ] || fail "the check passed the run path \"$rpath\""
done
cc -shared -fPIC -Wl,-rpath,'$ORIGIN/../lib:/usr/lib' -o "$scratch/probe.so" "$scratch/f.c"
[ -z "$(bad_entries "$scratch/probe.so")" ] || fail "the check refused a sound run path"
rm -f "$scratch/probe.so" "$scratch/f.c"

built=$(check_tree "$build")
expect_checked "$built" "$build"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
installed=$(check_tree "$scratch/prefix")
expect_checked "$installed" "$scratch/prefix"
echo "runpath_test: $(wc -l <<<"$built") built and $(wc -l <<<"$installed") installed programs and modules have sound run paths"
