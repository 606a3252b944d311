#!/usr/bin/env bash
# check-layers.sh [game-src-folder [ai-src-folder [tests-folder]]] -- keeps the source folders in their order:
#   the game program: model < view < dialogs < app
#   the AI library:   shared < core < knowledge < search, io < export
# A file may include headers of its own folder and of the folders below it, never of one above (nor,
# in the library, of search from io or of io from search), so no include cycle can form between
# folders. Files under the game's model/ include no Qt header outside Qt Core. No file under view/ or
# dialogs/ includes the main window's header (Main.h), wherever it stands: the view draws into its own
# TBoardView, and the dialogs take the boxes from messagebox.h and the dialog windows from forms.h. The
# library's includes are bare names (every folder is on the include path): each is resolved to the
# folder that holds it. The model's code names no drag: the board widget keeps the drag of a piece.
# No global board view: the program's sources and the tests neither declare nor use a global named
# BoardView, nor declare an extern TBoardView of any name; the main window holds the view and hands it on.
# No global main window: the program's sources and the tests declare no extern TFormMain, define no main
# window at namespace scope (a TFormMain pointer, reference or owner on a line of its own, not indented:
# members and parameters are), and name no game::FormMain; whoever makes the window owns it and hands it on.
# Prints every breach and exits 1 when there is one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="${1:-$here/../game/src}"
aisrc="$(cd "${2:-$(dirname "$src")/../ai/src}" && pwd)"
testsrc="$(cd "${3:-$(dirname "$src")/../tests}" && pwd)"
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

# A drag of a piece is the board widget's own (view/): no name in the model's code speaks of one.
while IFS= read -r hit; do
  echo "$hit: drag state in model/, which the board widget keeps"
  breaches=$((breaches + 1))
done < <(find model -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
         xargs -0 grep -nE '[A-Za-z_]*Drag[A-Za-z_0-9]*' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)

# No global board view. Comments are left out; a member access (.BoardView, ->BoardView) and the class
# name TBoardView are no global, a qualified game::BoardView is.
global_views() {
  (cd "$1" && find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0' | sort -z |
   xargs -0 -r perl -ne '
     my $code = $_;
     $code =~ s{//.*}{};
     (my $line = $_) =~ s/^\s+|\s+$//g;
     print "'"$2"'$ARGV:$.: a global board view (take the main window'"'"'s view, or one passed in): $line\n"
       if $code =~ /(?<![\w.])(?<!->)BoardView\b/ || $code =~ /\bextern\s+(?:const\s+)?TBoardView\s*[*&]/;
     close ARGV if eof;')
}
while IFS= read -r hit; do
  echo "$hit"
  breaches=$((breaches + 1))
done < <(global_views . game/src/; global_views "$testsrc" tests/)

global_windows() {
  (cd "$1" && find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0' | sort -z |
   xargs -0 -r perl -ne '
     my $code = $_;
     $code =~ s{//.*}{};
     (my $line = $_) =~ s/^\s+|\s+$//g;
     print "'"$2"'$ARGV:$.: a global main window (the one who makes it owns it and hands it on): $line\n"
       if $code =~ /\bextern\s+(?:const\s+)?TFormMain\b/
       || $code =~ /^(?:(?:static|inline|thread_local|constinit)\s+)*(?:TFormMain\s*[*&]|(?:std::unique_ptr|std::shared_ptr|QPointer)<\s*TFormMain\s*>)\s*(?:const\s+)?\w+\s*(?:[;={]|$)/
       || $code =~ /\bgame::FormMain\b/;
     close ARGV if eof;')
}
while IFS= read -r hit; do
  echo "$hit"
  breaches=$((breaches + 1))
done < <(global_windows . game/src/; global_windows "$testsrc" tests/)

check_ai_layers() {
  local dir="$1" folder file header owner found own other
  # Each folder's level; search and io share one and may not include each other.
  declare -A level=([shared]=0 [core]=1 [knowledge]=2 [search]=3 [io]=3 [export]=4)
  local folders=(shared core knowledge search io export)
  for folder in "${folders[@]}"; do
    [ -d "$dir/$folder" ] || { echo "check-layers: missing folder ai/src/$folder" >&2; exit 2; }
  done
  while IFS= read -r stray; do
    echo "ai/src/$stray: outside the layer folders"
    ai_breaches=$((ai_breaches + 1))
  done < <(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n')
  for folder in "${folders[@]}"; do
    own=${level[$folder]}
    while IFS= read -r file; do
      while IFS= read -r header; do
        # A header of the file's own folder wins, as the compiler's quote search finds it first.
        [ -f "$dir/$folder/$header" ] && continue
        owner=""
        found=0
        for other in "${folders[@]}"; do
          if [ -f "$dir/$other/$header" ]; then
            owner=$other
            found=$((found + 1))
          fi
        done
        [ -n "$owner" ] || continue
        if [ "$found" -gt 1 ]; then
          echo "ai/src/$file: includes $header, a name more than one folder holds"
          ai_breaches=$((ai_breaches + 1))
        elif [ "${level[$owner]}" -ge "$own" ]; then
          echo "ai/src/$file: includes $owner/$header, a folder not below $folder"
          ai_breaches=$((ai_breaches + 1))
        fi
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$dir/$file")
    done < <(cd "$dir" && find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  done
}

ai_breaches=0
check_ai_layers "$aisrc"

if [ "$breaches" -gt 0 ] || [ "$ai_breaches" -gt 0 ]; then
  echo "check-layers: $((breaches + ai_breaches)) breach(es)"
  exit 1
fi
echo "check-layers: model < view < dialogs < app holds, only app/ includes Main.h, the model keeps no drag, and there is no global board view nor main window"
echo "check-layers: shared < core < knowledge < search, io < export holds"
