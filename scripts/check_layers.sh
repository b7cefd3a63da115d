#!/usr/bin/env bash
# Includes run one way, downward: a folder of src/ may include its own files
# and those of the layers below it, never one above. Prints each include
# that goes upward and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

# Lowest first; folders on one line share a layer and do not include each other.
layers=(
  "base"
  "platform"
  "gfx"
  "settings"
  "runs"
  "art"
  "platform/desktop"
  "ui settings/controls"
  "settings/window"
  "app workbench"
)

# The layer of a path below src/ and the listed folder it falls in (its
# longest match), as "index folder"; "-1 -" outside every listed folder.
layer_of() {
  local path=$1 best="-1 -" best_len=0 i folder
  for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
      if [[ $path == "$folder"/* && ${#folder} -gt $best_len ]]; then
        best="$i $folder" best_len=${#folder}
      fi
    done
  done
  echo "$best"
}

upward=0
while IFS= read -r file; do
  read -r own own_folder < <(layer_of "$file")
  [ "$own" -ge 0 ] || continue
  while IFS= read -r include; do
    read -r theirs their_folder < <(layer_of "$include")
    [ "$theirs" -ge 0 ] || continue
    if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq "$own" ] && [ "$their_folder" != "$own_folder" ]; }; then
      echo "$file includes $include, which is not below it"
      upward=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)
exit $upward
