#!/usr/bin/env bash
# check-layers.sh [src-folder] -- keeps the game program's folders in their order:
#   model < view < dialogs < app
# A file may include headers of its own folder and of the folders below it, never of one above, so no
# include cycle can form between folders. Files under model/ include no Qt header outside Qt Core. No
# file under view/ or dialogs/ includes the main window's header (Main.h), wherever it stands: the view
# draws into its own TBoardView, and the dialogs take the boxes from messagebox.h and the dialog windows
# from forms.h. Prints every breach and exits 1 when there is one.
set -euo pipefail
src="${1:-$(dirname "$0")/../game/src}"
cd "$src"
layers=(model view dialogs app)

rank_of() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

# The Qt Core headers, for the model's rule.
qtcore="$(dirname "$(find /usr/include /usr/local/include -path '*QtCore/QString' -print -quit 2>/dev/null)")"
[ -d "$qtcore" ] || { echo "check-layers: Qt Core headers not found" >&2; exit 2; }

breaches=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || { echo "check-layers: missing folder $folder" >&2; exit 2; }
done
# Every source of the program sits in one of the folders.
while IFS= read -r stray; do
  echo "$stray: outside the layer folders"
  breaches=$((breaches + 1))
done < <(find . -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n')

for folder in "${layers[@]}"; do
  own=$(rank_of "$folder")
  while IFS= read -r file; do
    while IFS= read -r header; do
      for other in "${layers[@]}"; do
        if [ -f "$other/$header" ]; then
          if [ "$(rank_of "$other")" -gt "$own" ]; then
            echo "$file: includes $other/$header, a folder above $folder"
            breaches=$((breaches + 1))
          fi
        fi
      done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    if [ "$folder" = view ] || [ "$folder" = dialogs ]; then
      while IFS= read -r header; do
        echo "$file: includes the main window's header $header"
        breaches=$((breaches + 1))
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(\([^"]*\/\)\{0,1\}Main\.h\)".*/\1/p' "$file")
    fi
    if [ "$folder" = model ]; then
      while IFS= read -r header; do
        if [ ! -f "$qtcore/$header" ]; then
          echo "$file: includes <$header>, which is not Qt Core"
          breaches=$((breaches + 1))
        fi
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(Q[^>]*\)>.*/\1/p' "$file")
    fi
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

if [ "$breaches" -gt 0 ]; then
  echo "check-layers: $breaches breach(es)"
  exit 1
fi
echo "check-layers: model < view < dialogs < app holds, and only app/ includes Main.h"
