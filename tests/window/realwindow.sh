#!/usr/bin/env bash
# realwindow.sh PROGRAM [SHOT_FOLDER] -- the game program in a real window: a private X server (Xvfb) on a
# free display with a window manager (openbox), driven only by real key and mouse input (xdotool), and
# judged by screenshots of the window (ImageMagick). Each case starts the program on a data folder of
# its own; the screenshots stay in SHOT_FOLDER to be looked at.
#
# Nothing is judged after a fixed pause: each step waits for what the program or the window manager shows
# (a window, its state, a banner, a region that stands still over several shots), with the same generous
# deadline on any machine, and a wait that runs out fails with what it waited for, what it saw and the
# screenshot. The "Your Move" banner is learnt from a saved game opened on the user's turn (your-turn.gam).
#
# With TAVIK_WINDOW_CASES unset, the cases run in groups side by side, each on X servers of its own:
# the cases of a group build on each other's saved games and on the "Your Move" banner the group learns,
# and the groups share only the shot folder.
# TAVIK_WINDOW_CASES="game zoom ..." runs the named cases alone (a case whose game another case saves
# needs that case named too).
set -uo pipefail

program=$(realpath "${1:?usage: realwindow.sh PROGRAM [SHOT_FOLDER]}")
shots=$(realpath -m "${2:-$(dirname "$program")/window-shots}")
group=${TAVIK_WINDOW_GROUP:-}
[ -n "$group" ] || rm -rf "$shots"
mkdir -p "$shots"
work=$(mktemp -d /tmp/tavik-window.XXXXXX)
started=$SECONDS
failures=0
xvfb_pid="" wm_pid="" tavik_pid="" other_pid="" group_pids=""
# start_display's first argument, which it no longer needs (each X server picks a free display itself).
display_from=$((51 + 50 * ${group:-0}))
# Every wait is for something the program or the window manager shows, with the same generous deadline
# on any machine: on a busy one it comes later, never too late. A wait that runs out fails and says what
# it waited for, what it saw instead and which screenshot shows it.
patience=180
tavik_env=()
# ImageMagick's threads gain nothing on these small pictures and only queue up on a busy machine.
export MAGICK_THREAD_LIMIT=1

# cleanup: every process this run started ends (the main display's too when the small screen's start
# failed), so that the wait for them cannot hang.
cleanup() {
  for pid in $group_pids $other_pid $tavik_pid $wm_pid $xvfb_pid ${main_wm:-} ${main_xvfb:-} $(jobs -p); do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The groups, about equally long; the cases of a group run in this order. The ways out during the
# search, a start each with a search at Expert of up to 30 s, are shared between the last two groups.
groups=("game" "answers readme about setupcontrols" "blitztray resize lakes zoom" "small extension failedsave pickers powersquares package"
        "mark secondstart setupdrag setuppicker" "corner scouttray signals" "exits-button exits-altf4 exits-keys"
        "exits-menu exits-term")
if [ -z "${TAVIK_WINDOW_CASES:-}" ]; then
  for g in $(seq ${#groups[@]}); do
    TAVIK_WINDOW_GROUP=$g TAVIK_WINDOW_CASES="${groups[$((g - 1))]}" bash "$0" "$program" "$shots" >"$work/group$g.log" 2>&1 &
    group_pids="$group_pids $!"
  done
  status=0
  for pid in $group_pids; do wait "$pid" || status=1; done
  group_pids=""
  for g in $(seq ${#groups[@]}); do
    echo "---- group $g: ${groups[$((g - 1))]}"
    cat "$work/group$g.log"
  done
  failures=$(cat "$work"/group*.log | grep -c '^FAIL')
  [ "$status" -eq 0 ] || [ "$failures" -gt 0 ] || failures=1
  echo "real-window tests: $failures failure(s) in $((SECONDS - started)) s, ${#groups[@]} groups side by side"
  [ "$failures" -eq 0 ]
  exit
fi

# begin NAME: the next case; each case's time is shown.
begin() {
  [ -n "${current:-}" ] && echo "      ($current: $((SECONDS - case_started)) s)"
  current=$1
  current_shot=$(printf '%s' "$1" | tr -cs 'a-zA-Z0-9' '-')
  case_started=$SECONDS
}
current="" current_shot=""

fail() {
  echo "FAIL: $current: $*"
  failures=$((failures + 1))
}
pass() { echo "ok:   $current: $*"; }

# ---------------------------------------------------------------------------------------------------
# The X server and the window manager

# start_display FIRST SIZE: an X server of the screen size on a free display, with openbox on it (DISPLAY,
# xvfb_pid, wm_pid). The server picks the display itself (-displayfd), so that servers started at the same
# moment by other runs never share one; FIRST is kept for the callers and no longer used. A display whose
# number another server has only just given up can still be refused to a client for a moment (the old
# server's sockets going while the new one's come): when openbox cannot open it, the server is stopped and
# another display taken, three times at the most.
start_display() {
  local limit number n attempt
  for attempt in 1 2 3; do
    limit=$((SECONDS + patience)) number=""
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$work/display" >>"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    until number=$(cat "$work/display" 2>/dev/null); [ -n "$number" ]; do
      if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $limit ]; then
        echo "FAIL: waited $patience s for an X server to take a display; it said: $(tail -2 "$work/xvfb.log" | tr '\n' ' ')"
        exit 1
      fi
      sleep 0.1
    done
    export DISPLAY=":$number"
    n=$number
    # A double-click on a title bar maximises: two clicks up to a second apart count as one, so that a busy
    # machine's X server, taking the second late, does not split them.
    sed 's|<doubleClickTime>[0-9]*</doubleClickTime>|<doubleClickTime>1000</doubleClickTime>|' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
    openbox --config-file "$work/openbox.xml" >"$work/openbox-$n.log" 2>&1 &
    wm_pid=$!
    limit=$((SECONDS + patience))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      if ! kill -0 "$wm_pid" 2>/dev/null; then
        if [ "$attempt" -lt 3 ] && grep -q 'Failed to open the display' "$work/openbox-$n.log"; then
          echo "      (openbox could not open $DISPLAY; another display taken)"
          kill "$xvfb_pid" 2>/dev/null
          wait "$xvfb_pid" 2>/dev/null
          continue 2
        fi
        echo "FAIL: openbox on $DISPLAY ended before it announced itself; it said: $(tail -2 "$work/openbox-$n.log" | tr '\n' ' ')"
        exit 1
      fi
      if [ $SECONDS -ge $limit ]; then
        echo "FAIL: waited $patience s for openbox on $DISPLAY to announce itself; it said: $(tail -2 "$work/openbox-$n.log" | tr '\n' ' ')"
        exit 1
      fi
      sleep 0.1
    done
    return 0
  done
}

# ---------------------------------------------------------------------------------------------------
# The program

# start_tavik FOLDER: runs the program on a data folder and waits for its main window (wid): shown, framed
# by the window manager, active, and drawn (its picture and place the same over two shots in a row).
start_tavik() {
  env "${tavik_env[@]}" QT_QPA_PLATFORM=xcb TAVIK_DATA_DIR="$1" "$program" >>"$work/tavik.log" 2>&1 &
  tavik_pid=$!
  wid=""
  local limit=$((SECONDS + patience))
  until wid=$(xdotool search --onlyvisible --pid "$tavik_pid" --name '^Tavik$' 2>/dev/null | head -1); [ -n "$wid" ]; do
    if ! kill -0 "$tavik_pid" 2>/dev/null; then
      fail "the program ended before its main window appeared: $(tail -3 "$work/tavik.log" | tr '\n' ' ')"
      tavik_pid=""
      return 1
    fi
    if [ $SECONDS -ge $limit ]; then
      import -window root "$shots/$current_shot-start.png" 2>/dev/null
      fail "waited $patience s for the main window titled \"Tavik\"; saw the windows: $(window_names) ($current_shot-start.png)"
      return 1
    fi
    sleep 0.2
  done
  until xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do
    [ $SECONDS -lt $limit ] || break
    sleep 0.1
  done
  activate "$wid" || { fail "waited $patience s for the main window to become active; the active window is $(xdotool getactivewindow 2>/dev/null)"; return 1; }
  still_window || { fail "waited $patience s for the main window to stand still after its start; it kept changing ($current_shot-start.png)"; return 1; }
  measure
}

# activate WINDOW: gives the window the focus and waits until the window manager reports it active.
activate() { timeout "$patience" xdotool windowactivate --sync "$1" >/dev/null 2>&1; }

# window_names: the titles of the visible windows, for a message.
window_names() {
  local w names=""
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do names="$names \"$(xdotool getwindowname "$w" 2>/dev/null)\""; done
  echo "${names:- none}"
}

# still_window [WINDOW [NAME]]: waits until a window's picture, place and size (the main window's without
# WINDOW) are the same over two shots in a row at least a quarter second apart; the last shot is kept as
# NAME (on a timeout, as the case's NAME-start.png).
still_window() {
  local limit=$((SECONDS + patience)) i=0 place last_place="" window=${1:-$wid}
  while [ $SECONDS -lt $limit ]; do
    place=$(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left|^ *Width|^ *Height/{printf "%s ", $NF}')
    import -window "$window" "$work/still$i.png" 2>/dev/null
    if [ -n "$last_place" ] && [ "$place" = "$last_place" ] && [ "$(differing "still$i" "still$((1 - i))")" -eq 0 ]; then
      [ -z "${2:-}" ] || cp "$work/still$i.png" "$shots/$2.png"
      return 0
    fi
    last_place=$place
    i=$((1 - i))
    sleep 0.25
  done
  cp "$work/still$((1 - i)).png" "$shots/${2:-$current_shot-start}.png" 2>/dev/null
  return 1
}

stop_tavik() {
  [ -n "$tavik_pid" ] && kill "$tavik_pid" 2>/dev/null && wait "$tavik_pid" 2>/dev/null
  tavik_pid=""
}

# new_folder NAME [INI LINES...]: a data folder whose Tavik.ini holds the given lines.
new_folder() {
  local folder="$work/$1"
  shift
  mkdir -p "$folder"
  {
    echo "[Miscellaneous]"
    echo "First Launch=Disabled"
    printf '%s\n' "$@"
  } >"$folder/Tavik.ini"
  echo "$folder"
}

# geometry WINDOW PREFIX: the window's place and size as PREFIX_x, PREFIX_y, PREFIX_w and PREFIX_h.
geometry() {
  eval "$(xwininfo -id "$1" | awk -v p="$2" '/Absolute upper-left X/{print p "_x=" $NF} /Absolute upper-left Y/{print p "_y=" $NF}
                                             /^ *Width/{print p "_w=" $NF} /^ *Height/{print p "_h=" $NF}')"
}

# measure: the window's place and the board's layout, worked out from the window size as the
# program lays itself out (3:2 client area under the menu bar; the board is 0.7 of the height; board,
# gap and status line centred in the height).
columns=10
measure() {
  geometry "$wid" win
  client_h=$(awk -v w="$win_w" 'BEGIN{printf "%d", w / 1.5 + 0.5}')
  menu_h=$((win_h - client_h))
  local base=$((7 * client_h / 10))
  while [ $((base % columns)) -ne 0 ]; do base=$((base - 1)); done
  board_size=$((base + 2))
  pitch=$((board_size / columns))
  gap=$((client_h / 50))
  board_panel=$((board_size + 22))
  board_left=$((win_w / 2 - board_panel / 2 - gap / 4))
  board_top=$((menu_h + (client_h - (board_panel + gap + 22)) / 2))
  tray_w=$((4 * pitch + 22))
  status_top=$((board_top + board_panel + gap))
  status_left=$((board_left - tray_w - gap))
  status_w=$((2 * tray_w + 2 * gap + board_panel))
}

# square C R: the top-left corner of a board square in the window (sq_x, sq_y).
square() {
  sq_x=$((board_left + ($1 - 1) * pitch + 10))
  sq_y=$((board_top + (columns - $2) * pitch + 10))
}

shot() { import -window "$wid" "$shots/$1.png"; }

# crop IN OUT W H X Y
crop() { convert "$shots/$1.png" -crop "$3x$4+$5+$6" +repage "$work/$2.png"; }

# seamless IN OUT: the board of a shot without the seams between its squares. A square's panel overlaps
# its neighbours by two pixels and a redrawn square comes to the front, so the seams of a square drawn
# again with the same piece change: only the squares' insides are compared.
seamless() {
  local k at draw=""
  for k in $(seq 0 "$columns"); do
    at=$((10 + k * pitch))
    draw="$draw rectangle $((at - 1)),0 $((at + 2)),$board_panel rectangle 0,$((at - 1)) $board_panel,$((at + 2))"
  done
  convert "$shots/$1.png" -crop "$(board_area)" +repage -fill black -draw "$draw" "$work/$2.png"
}

# board_area: the board with its frame, as a crop geometry; status_line IN OUT: the status line's strip.
board_area() { echo "${board_panel}x${board_panel}+${board_left}+${board_top}"; }
status_line() { crop "$1" "$2" "$status_w" 22 "$status_left" "$status_top"; }

# only COLOUR FUZZ: convert's arguments that keep the colour (within FUZZ per cent) white and turn the
# rest black.
only() { echo "-fuzz $2% -fill black +opaque $1 -fill white -opaque $1"; }

# differing A B: the number of pixels of two pictures (under $work) that differ beyond a small tolerance.
# Pictures of different sizes differ in every pixel.
differing() { files_differ "$work/$1.png" "$work/$2.png"; }

# banner SHOT OUT: the banner's letters (the barrier-text colour) on the board, as a black and white mask.
banner() {
  convert "$shots/$1.png" -crop "$(board_area)" +repage $(only 'rgb(64,0,64)' 10) "$work/$2.png"
}
lit() { convert "$work/$1.png" -format '%[fx:int(mean*w*h+0.5)]' info:; }

# settle NAME [SECONDS [SHOTS]]: waits until the board has stood still over SHOTS screenshots in a row at
# least a quarter second apart (4: over a second, longer than an attack's pause), then keeps that
# screenshot as NAME. The wait lasts SECONDS, and never less than $patience; when it runs out, settle_saw
# says what it saw and NAME is the last shot.
settle() {
  local limit=$((SECONDS + (${2:-0} > patience ? ${2:-0} : patience))) needed=${3:-4} same=0 i=0 changed area
  local started_at=$SECONDS
  settle_saw=""
  area=$(board_area)
  import -window "$wid" "$work/settle0.png"
  while [ $SECONDS -lt $limit ]; do
    sleep 0.25
    i=$((1 - i))
    import -window "$wid" "$work/settle$i.png"
    changed=$(files_differ "$work/settle$i.png[$area]" "$work/settle$((1 - i)).png[$area]")
    if [ "$changed" -eq 0 ]; then
      same=$((same + 1))
      [ $same -ge "$needed" ] && break
    else
      same=0
      settle_saw="the board still changing ($changed pixels between two shots in a row, the last change $((SECONDS - started_at)) s into the wait)"
    fi
  done
  cp "$work/settle$i.png" "$shots/$1.png"
  [ $same -ge "$needed" ]
}

# files_differ A B: the number of pixels of two pictures (files, with a crop as FILE[WxH+X+Y]) that differ
# beyond a small tolerance; pictures of different sizes differ in every pixel.
files_differ() {
  compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 | awk '$1 ~ /^[0-9.e+]+$/ {printf "%d", $1; exit} {print 99999999; exit}'
}

key() { xdotool key --clearmodifiers "$@"; }

# pointer_away: the pointer to the window's lower left corner, off the board and its hover marks.
pointer_away() { xdotool mousemove $((win_x + 5)) $((win_y + win_h - 5)); }

# want CASE: true unless TAVIK_WINDOW_CASES names other cases only.
want() { [ -z "${TAVIK_WINDOW_CASES:-}" ] || [[ " $TAVIK_WINDOW_CASES " == *" $1 "* ]]; }

# drag C1 R1 C2 R2: presses on one square, moves with the button held and lets go on the other.
drag() {
  square "$1" "$2"
  local x1=$((win_x + sq_x + pitch / 2)) y1=$((win_y + sq_y + pitch / 2))
  square "$3" "$4"
  local x2=$((win_x + sq_x + pitch / 2)) y2=$((win_y + sq_y + pitch / 2))
  xdotool mousemove "$x1" "$y1" sleep 0.1 mousedown 1 sleep 0.1 mousemove "$x1" $((y1 - 6)) sleep 0.1 \
    mousemove "$x2" "$y2" sleep 0.1 mousemove $((x2 + 1)) "$y2" sleep 0.1 mouseup 1
  pointer_away
}

# user_move NAME: moves one of the user's front pieces a square forward (the first whose move the game
# takes) and waits for the computer's answer. True when the piece left its square on the screen and the
# turn came back under "Your Move" (once that banner is known); if not, move_saw says what was seen.
user_move() {
  local c r at
  move_saw=""
  turn_back "$1-before" || true
  local users
  users=" $(users_pieces "$1-before") "
  for at in 1,4 2,4 5,4 6,4 9,4 10,4 3,4 4,4 7,4 8,4 1,2 2,2 3,2 4,2 5,2 6,2 7,2 8,2 9,2 10,2; do
    c=${at%,*} r=${at#*,}
    # Only a piece of the user's, with no piece of the user's in front of it.
    [[ "$users" == *" $c,$r "* ]] && [[ "$users" != *" $c,$((r + 1)) "* ]] || continue
    square "$c" "$r"
    crop "$1-before" from-before "$pitch" "$pitch" "$sq_x" "$sq_y"
    drag "$c" "$r" "$c" $((r + 1))
    left_square "$1-try" "$c" "$r" || continue
    if ! turn_back "$1" "$patience" 4; then
      move_saw="the turn not back under \"Your Move\" after the move of $c,$r: $turn_saw ($1.png)"
      return 1
    fi
    # A move the rules refuse puts the piece back.
    crop "$1" from-after "$pitch" "$pitch" "$sq_x" "$sq_y"
    if [ "$(differing from-before from-after)" -gt $((pitch * pitch / 4)) ]; then
      return 0
    fi
    # The turn is the user's again: the board before the next try is this one.
    cp "$shots/$1.png" "$shots/$1-before.png"
  done
  move_saw="no front piece left its square ($1-try.png)"
  return 1
}

# lake C R: true on a square of the Classic board's lakes, which hold no piece.
lake() {
  [ "$columns" -eq 10 ] && { [ "$2" -eq 5 ] || [ "$2" -eq 6 ]; } && { [ "$1" -eq 3 ] || [ "$1" -eq 4 ] || [ "$1" -eq 7 ] || [ "$1" -eq 8 ]; }
}

# users_pieces SHOT: the squares of rows 1 to 6 (the lakes left out) that show one of the user's pieces (blue), as
# "C,R" words.
users_pieces() {
  local c r crops=() names=()
  for r in 1 2 3 4 5 6; do
    for c in $(seq "$columns"); do
      lake "$c" "$r" && continue
      square "$c" "$r"
      crops+=( \( mpr:shot -crop "$((pitch - 10))x$((pitch - 10))+$((sq_x + 5))+$((sq_y + 5))" +repage \) )
      names+=("$c,$r")
    done
  done
  convert "$shots/$1.png" -write mpr:shot +delete "${crops[@]}" \
    -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]\n' info: |
    paste -d' ' <(printf '%s\n' "${names[@]}") - | awk '$4 > $2 + 60 && $4 > $3 + 40 {printf "%s ", $1}'
}

# left_square NAME C R: after a drop, waits until the square's picture differs from from-before (true), or
# until the board has stood still over 4 shots with it as it was (false: the piece could not move, or the
# rules sent it back). The last shot is NAME.
left_square() {
  local limit=$((SECONDS + patience)) last="" same=0 i=0
  square "$2" "$3"
  while [ $SECONDS -lt $limit ]; do
    shot "$1"
    crop "$1" from-after "$pitch" "$pitch" "$sq_x" "$sq_y"
    [ "$(differing from-before from-after)" -gt $((pitch * pitch / 4)) ] && return 0
    convert "$shots/$1.png" -crop "$(board_area)" +repage "$work/left$i.png"
    if [ -n "$last" ] && [ "$(differing "left$i" "$last")" -eq 0 ]; then
      same=$((same + 1))
      [ $same -ge 4 ] && return 1
    else
      same=0
    fi
    last="left$i"
    i=$((1 - i))
    sleep 0.25
  done
  return 1
}

# turn_back NAME [SECONDS [SHOTS]]: waits until the board stands still (over SHOTS shots, 2 by default)
# under "Your Move", so that the computer's answer is over: its search, its slide and an attack's pause,
# during which the board also stands still and input only queues up. The last shot is NAME. Without the
# banner known, the board standing still is all it waits for. The wait lasts SECONDS, never less than
# $patience; when it runs out, turn_saw says what was seen.
turn_back() {
  local limit=$((SECONDS + (${2:-0} > patience ? ${2:-0} : patience))) off
  turn_saw=""
  while :; do
    settle "$1" "$patience" "${3:-2}" || turn_saw=$settle_saw
    if [ -z "$turn_saw" ]; then
      [ -f "$work/your-move.png" ] || return 0
      banner "$1" "$1-banner"
      off=$(differing "$1-banner" your-move)
      [ "$off" -le 12 ] && return 0
      turn_saw="the board still under a banner $off pixels off \"Your Move\""
    fi
    [ $SECONDS -lt "$limit" ] || return 1
    turn_saw=""
    sleep 0.5
  done
}

window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

# autoplay_menu: Tools > Autoplay Game Log, by the menu's keys (queued: the open menu takes the second).
autoplay_menu() { key alt+t a; }

# board_differs SHOT OTHER: true when the main window's picture below the menu bar differs from the other
# shot's in more than a few pixels.
board_differs() {
  crop "$1" differs-a "$win_w" $((win_h - menu_h)) 0 "$menu_h"
  crop "$2" differs-b "$win_w" $((win_h - menu_h)) 0 "$menu_h"
  local changed
  changed=$(differing differs-a differs-b)
  shown_saw="$changed pixels changed"
  [ "$changed" -gt 100 ]
}

# paused_replay NAME: after a click on Pause, waits until the replay stands still under the "Paused"
# banner, over 6 shots: longer than any step or attack of a replay at the slowest speed. The last shot is
# NAME.
paused_replay() {
  local limit=$((SECONDS + patience))
  while :; do
    settle "$1" "$patience" 6 || true
    banner "$1" "$1-banner"
    [ "$(lit "$1-banner")" -ge 20 ] && return 0
    if [ $SECONDS -ge $limit ]; then
      fail "waited $patience s for Pause to hold the replay under its banner; saw ${settle_saw:-the board standing still} without a banner ($1.png)"
      return 1
    fi
  done
}

# shown NAME WHAT TEST...: takes screenshots (NAME) until the command TEST... succeeds on the last one;
# when $patience s pass first, fails saying it waited for WHAT and what it saw (TEST leaves that in
# shown_saw).
shown() {
  local shown_limit=$((SECONDS + patience)) shown_shot=$1 shown_what=$2
  shift 2
  while :; do
    shot "$shown_shot"
    shown_saw=""
    "$@" && return 0
    if [ $SECONDS -ge $shown_limit ]; then
      fail "waited $patience s for $shown_what; saw ${shown_saw:-something else} ($shown_shot.png)"
      return 1
    fi
    sleep 0.25
  done
}

# controls_over SHOT LINE BEFORE: the status line of SHOT (kept as LINE) differs from the one before the
# replay (BEFORE) in the autoplay controls' pixels; shown_saw says how many changed.
controls_over() {
  status_line "$1" "$2"
  local changed
  changed=$(differing "$3" "$2")
  shown_saw="$changed pixels of the status line changed"
  [ "$changed" -ge 200 ]
}

# pause_replay: a click on Pause, the middle one of the player's buttons, centred over the status line.
pause_replay() {
  xdotool mousemove $((win_x + status_left + status_w / 2 + 8)) $((win_y + status_top + 11)) click 1
  pointer_away
}

# wait_window TITLE: the visible window whose title matches, once it is there (empty after $patience s).
wait_window() {
  local w="" limit=$((SECONDS + patience))
  until w=$(window_of "$1"); [ -n "$w" ] || [ $SECONDS -ge $limit ]; do sleep 0.1; done
  echo "$w"
}

# dialog_shown TITLE WHAT: waits until a window whose title matches is shown and active (found), so that
# keys go to it. When it does not come, fails saying what was done (WHAT), what windows there were, and
# the screenshot of the screen.
dialog_shown() {
  local limit=$((SECONDS + patience)) title=${1#^}
  title=${title%$}
  found=""
  while [ $SECONDS -lt $limit ]; do
    found=$(window_of "$1")
    [ -n "$found" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$found" ] && return 0
    sleep 0.1
  done
  import -window root "$shots/$current_shot-no-window.png"
  if [ -z "$found" ]; then
    fail "$2: waited $patience s for a window \"$title\"; saw the windows$(window_names) ($current_shot-no-window.png)"
  else
    fail "$2: waited $patience s for the window \"$title\" to become active; the active one is \"$(xdotool getactivewindow getwindowname 2>/dev/null)\" ($current_shot-no-window.png)"
  fi
  return 1
}

# window_gone TITLE WHAT: waits until no window whose title matches is shown; when one stays, fails saying
# what was done (WHAT) and the screenshot of the screen.
window_gone() {
  local limit=$((SECONDS + patience)) title=${1#^}
  title=${title%$}
  while [ -n "$(window_of "$1")" ]; do
    if [ $SECONDS -ge $limit ]; then
      import -window root "$shots/$current_shot-window-stays.png"
      fail "$2: waited $patience s for the window \"$title\" to close; it stays ($current_shot-window-stays.png)"
      return 1
    fi
    sleep 0.1
  done
}

# message_box WHAT [OTHER]: waits until a message box (a window titled "Tavik" other than the main window
# and than OTHER) is shown and active (found); when none comes, fails saying what was done (WHAT).
message_box() {
  local limit=$((SECONDS + patience))
  found=""
  while [ $SECONDS -lt $limit ]; do
    found=$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -v -x -e "$wid" -e "${2:-none}" | head -1)
    [ -n "$found" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$found" ] && return 0
    sleep 0.1
  done
  import -window root "$shots/$current_shot-no-box.png"
  fail "$1: waited $patience s for a message box; saw the windows$(window_names) ($current_shot-no-box.png)"
  return 1
}

# box_gone BOX WHAT: waits until the message box is no longer shown; when it stays, fails saying what was
# done (WHAT).
box_gone() {
  local limit=$((SECONDS + patience))
  while xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -q -x "$1"; do
    if [ $SECONDS -ge $limit ]; then
      import -window root "$shots/$current_shot-box-stays.png"
      fail "$2: waited $patience s for the message box to close; it stays ($current_shot-box-stays.png)"
      return 1
    fi
    sleep 0.1
  done
}

# file_written PATH WHAT: waits until the program has written the file (there, and the same size over two
# looks); when it has not, fails saying which file (WHAT) was waited for.
file_written() {
  local limit=$((SECONDS + patience)) size last=""
  while [ $SECONDS -lt $limit ]; do
    size=$(stat -c %s "$1" 2>/dev/null)
    [ -n "$size" ] && [ "$size" = "$last" ] && return 0
    last=$size
    sleep 0.3
  done
  fail "waited $patience s for $2 to be written; $1 is ${last:+$last bytes and still growing}${last:-not there}"
  return 1
}

# ---------------------------------------------------------------------------------------------------
# The cases

start_display "$display_from" 1280x800
echo "real-window tests on $DISPLAY, screenshots in $shots"

# learn_your_move: the "Your Move" banner (your-move.png) as a saved game opened on the user's turn shows
# it, on a data folder of its own; learnt once, before the first case that looks for it.
learn_your_move() {
  [ -f "$work/your-move.png" ] && return 0
  local folder limit=$((SECONDS + patience))
  folder=$(new_folder learn)
  mkdir -p "$folder/Games/Classic"
  cp "$(dirname "$0")/your-turn.gam" "$folder/Games/Classic/your-turn.gam"
  start_tavik "$folder" || return 1
  key ctrl+o
  if dialog_shown '^Open Game$' "File > Open (Ctrl+O), to learn the \"Your Move\" banner"; then
    # The one file stands selected.
    key Return
    window_gone '^Open Game$' "Return in the Open Game dialog"
    while :; do
      settle your-move-learnt "$patience" 2 || true
      banner your-move-learnt your-move-learnt-banner
      [ "$(lit your-move-learnt-banner)" -ge 20 ] && break
      if [ $SECONDS -ge $limit ]; then
        fail "waited $patience s for an opened game's banner; saw no banner on a board ${settle_saw:-standing still} (your-move-learnt.png)"
        break
      fi
    done
    [ "$(lit your-move-learnt-banner)" -ge 20 ] && cp "$work/your-move-learnt-banner.png" "$work/your-move.png"
  fi
  stop_tavik
  [ -f "$work/your-move.png" ]
}

# new_game_random: File > New, the user's setup Random, OK; true once the dialog has closed.
new_game_random() {
  key ctrl+n
  dialog_shown '^New Game$' "File > New (Ctrl+N)" || return 1
  # Your setup: Random, then OK.
  key Tab Down Return
  window_gone '^New Game$' "Return in the New Game dialog"
}

# A game played through the menus: the first turn's banner, the options dialog closed with OK and with
# Escape, a move made after OK, and the game saved for the cases below.
begin "first turn, options and a move"
game=$(new_folder game "Autoplay Speed=1" "[Game Play]" "Level=Beginner" "Time Limit=3")
if want game && learn_your_move && start_tavik "$game"; then
  if new_game_random; then
    # The pieces are placed one by one, and the computer, when it starts, makes its first move (an attack
    # too, with its pauses): the first turn is the board standing still under "Your Move".
    if turn_back first-turn; then
      pass "the first turn stands still under \"Your Move\", as an opened game's"
    else
      fail "waited $patience s for the first turn, the board standing still under an opened game's \"Your Move\"; saw $turn_saw (first-turn.png)"
    fi
    user_move move-1 && pass "a move is drawn and the computer answers" ||
      fail "the first move: $move_saw"

    # Options, OK without a change: the banner goes back to "Your Move" and the board still draws.
    key F3
    if dialog_shown '^Options$' "Tools > Options (F3)"; then
      shot options-open
      key Return
      window_gone '^Options$' "Return (OK) in the Options dialog"
      turn_back options-ok && pass "after Options OK the board stands under \"Your Move\"" ||
        fail "after Options OK: waited $patience s for the board still under \"Your Move\"; saw $turn_saw (options-ok.png)"
      user_move move-2 && pass "after Options OK a move is drawn" ||
        fail "after Options OK: $move_saw"
    fi

    # Options, Escape.
    key F3
    if dialog_shown '^Options$' "Tools > Options (F3) again"; then
      key Escape
      window_gone '^Options$' "Escape in the Options dialog"
      turn_back options-escape && pass "after Options Escape the board stands under \"Your Move\"" ||
        fail "after Options Escape: waited $patience s for the board still under \"Your Move\"; saw $turn_saw (options-escape.png)"
    fi

    # Save the game under a name with a long comment.
    key ctrl+s
    if dialog_shown '^Save Game$' "File > Save (Ctrl+S)"; then
      xdotool type --delay 5 "window"
      key Tab ctrl+a
      xdotool type --delay 2 "A tester who writes a long name into the author field, longer than any list"
      key Return
      window_gone '^Save Game$' "Return in the Save Game dialog"
      file_written "$game/Games/Classic/window.gam" "the saved game"
    fi
  fi
  stop_tavik
fi
saved="$game/Games/Classic/window.gam"
want game && { [ -f "$saved" ] || fail "the game was not saved ($saved)"; }

# Open Game: the dialog stays on the screen with a file selected, and the opened game is the user's turn.
begin "open game"
if [ -f "$saved" ] && start_tavik "$game"; then
  key ctrl+o
  if dialog_shown '^Open Game$' "File > Open (Ctrl+O)"; then
    dialog=$found
    key space
    # The selected file's details fill the dialog: it is looked at once it stands still.
    still_window "$dialog" ||
      fail "waited $patience s for the Open Game dialog to stand still with a file selected; it kept changing (open-game.png)"
    import -window root "$shots/open-game.png"
    geometry "$dialog" d
    if [ "$d_x" -ge 0 ] && [ "$d_y" -ge 0 ] && [ $((d_x + d_w)) -le 1280 ] && [ $((d_y + d_h)) -le 800 ] && [ "$d_w" -le 800 ]; then
      pass "the dialog (${d_w}x${d_h} at $d_x,$d_y) fits the screen with a file selected"
    else
      fail "the dialog (${d_w}x${d_h} at $d_x,$d_y) runs off the 1280x800 screen (open-game.png)"
    fi
    key Return
    window_gone '^Open Game$' "Return in the Open Game dialog with a file selected"
    turn_back opened && pass "the opened game stands still under \"Your Move\"" ||
      fail "the opened game: waited $patience s for the board still under \"Your Move\"; saw $turn_saw (opened.png)"
  fi
  stop_tavik
fi

# Autoplay of the saved game as a log: the controls and the blank menu stay while the focus goes to
# another window and back, the menu's keys stay dead, and the closed picker leaves nothing behind.
begin "autoplay"
# replay_started: the autoplay controls over the status line, the menu titles blanked and nothing of the
# closed picker left on autoplay-start (shown_saw says what is missing).
replay_started() {
  local controls menu
  status_line autoplay-start controls-start
  crop autoplay-start menu-start "$win_w" "$menu_h" 0 0
  crop autoplay-start under-picker "$p_w" "$p_h" $((p_x - win_x)) $((p_y - win_y))
  controls=$(differing controls-before controls-start)
  menu=$(differing menu-before menu-start)
  left=$((p_w * p_h - $(differing picker under-picker)))
  shown_saw="$controls pixels of the status line and $menu of the menu bar changed, $left pixels of the picker left"
  [ "$controls" -ge 200 ] && [ "$menu" -ge 20 ] && [ "$left" -le $((p_w * p_h / 10)) ]
}
if [ -f "$saved" ]; then
  mkdir -p "$game/Logs/Classic"
  cp "$saved" "$game/Logs/Classic/window.log"
  if start_tavik "$game"; then
    shot before-autoplay
    status_line before-autoplay controls-before
    crop before-autoplay menu-before "$win_w" "$menu_h" 0 0
    autoplay_menu
    if dialog_shown '^Play Game Log$' "Tools > Autoplay Game Log"; then
      picker=$found
      key space
      still_window "$picker" picker || fail "waited $patience s for the picker to stand still with a log selected (picker.png)"
      geometry "$picker" p
      convert "$shots/picker.png" "$work/picker.png"
      key Return
      window_gone '^Play Game Log$' "Return in the picker with a log selected"
      # Pause as soon as the controls stand: a log this short ends within seconds at the slowest speed,
      # sooner than a loaded machine takes the screenshots that judge the replay's start. The click
      # waits while the pieces are placed and holds the replay at its next step; the controls, the blank
      # menu and the closed picker are then looked at on the held replay.
      shown autoplay-start "the autoplay controls over the status line" \
        controls_over autoplay-start controls-start controls-before && pause_replay
      if shown autoplay-start "the replay's start: its controls, the menu blanked, the picker gone" replay_started; then
        pass "the replay starts with its controls and a blank menu, and the picker left nothing behind"
      fi
      # The strip between the menu bar and the board: the board must not move up when the titles go.
      crop before-autoplay strip-before "$win_w" $((board_top - menu_h)) 0 "$menu_h"
      crop autoplay-start strip-start "$win_w" $((board_top - menu_h)) 0 "$menu_h"
      [ "$(differing strip-before strip-start)" -le 10 ] && pass "the board stays in its place" ||
        fail "the board moved when the menu titles were blanked (autoplay-start.png)"
      paused_replay autoplay-paused
      status_line autoplay-paused controls-paused
      [ "$(differing controls-before controls-paused)" -ge 200 ] ||
        fail "no autoplay controls while the replay is paused (autoplay-paused.png)"
      crop autoplay-paused controls-start "$board_panel" 22 "$board_left" "$status_top"
      # A paused replay waits for input: over two seconds it may take a little processor time, not a core.
      ticks() { awk '{print $14 + $15}' "/proc/$tavik_pid/stat"; }
      t0=$(ticks); sleep 2; t1=$(ticks)
      hz=$(getconf CLK_TCK)
      [ $((t1 - t0)) -le $((hz / 2)) ] && pass "the paused replay leaves the processor alone" ||
        fail "the paused replay used $(((t1 - t0) * 100 / hz)) % of a core for two seconds"
      xmessage -geometry 200x60+0+0 "another window" >/dev/null 2>&1 &
      other_pid=$!
      if dialog_shown '^xmessage$' "another window shown"; then
        # The main window is looked at once it has stood still after losing the focus, and again after
        # getting it back and the menu's keys.
        still_window "$wid" autoplay-away || fail "waited $patience s for the main window to stand still without the focus (autoplay-away.png)"
        activate "$wid" || fail "waited $patience s for the main window to become active again"
        key ctrl+n
        key F3
        still_window "$wid" autoplay-back || fail "waited $patience s for the main window to stand still after Ctrl+N and F3 (autoplay-back.png)"
        for s in autoplay-away autoplay-back; do
          crop "$s" controls "$board_panel" 22 "$board_left" "$status_top"
          crop "$s" menu "$win_w" "$menu_h" 0 0
          [ "$(differing controls controls-start)" -le 40 ] && pass "$s: the autoplay controls stay" ||
            fail "$s: the autoplay controls changed ($s.png)"
          [ "$(differing menu menu-start)" -le 10 ] && pass "$s: the menu stays blank" ||
            fail "$s: the menu bar changed ($s.png)"
        done
        if [ -n "$(window_of '^New Game$')$(window_of '^Options$')" ]; then
          fail "Ctrl+N or F3 opened a dialog during autoplay"
        else
          pass "Ctrl+N and F3 do nothing during autoplay"
        fi
      fi
      kill "$other_pid" 2>/dev/null
      other_pid=""
    fi
    stop_tavik
  fi
fi

# Resize after Options OK: at each size the board and trays look as they do when the program starts
# afresh at that size on the same data folder.
begin "resize"
sized=$(new_folder sized)
if want resize && start_tavik "$sized"; then
  key F3
  dialog_shown '^Options$' "Tools > Options (F3)" && key Return
  window_gone '^Options$' "Return (OK) in the Options dialog"
  bar_h=$menu_h
  for size in 750x519 1050x719 800x553; do
    timeout "$patience" xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}" >/dev/null 2>&1
    if [ "$size" = 1050x719 ]; then
      timeout "$patience" xdotool windowminimize --sync "$wid" >/dev/null 2>&1
      activate "$wid" || fail "waited $patience s for the minimised window to come back active"
    fi
    # The window is looked at once its picture, place and size have stood still.
    still_window || fail "waited $patience s for the window to stand still at $size ($current_shot-start.png)"
    measure
    shot "resized-$size"
    area="$((win_w))x$((status_top - board_top))+0+$board_top"
    convert "$shots/resized-$size.png" -crop "$area" +repage "$work/resized.png"
    stop_tavik
    start_tavik "$sized" || break
    shot "fresh-$size"
    convert "$shots/fresh-$size.png" -crop "$area" +repage "$work/fresh.png"
    wrong=$(differing resized fresh)
    if [ "$win_w" != "${size%x*}" ] || [ "$menu_h" -ne "$bar_h" ]; then
      fail "the window came back at ${win_w}x${win_h} for $size, not 3:2 under the menu bar"
    elif [ "$wrong" -le $((win_w * (status_top - board_top) / 200)) ]; then
      pass "$size: board and trays match a fresh start ($wrong pixels differ)"
    else
      fail "$size: $wrong pixels of the board and trays differ from a fresh start (resized-$size.png, fresh-$size.png)"
    fi
  done
  stop_tavik
fi

# The lakes of each mode stand out from the land around them with "Fill Barriers" off.
begin "lakes"
lakes=$(new_folder lakes)
if want lakes && start_tavik "$lakes"; then
  # means SHOT C R [C R ...]: the average colour of each square's inside, as "r g b" lines.
  means() {
    local shot=$1 crops=()
    shift
    while [ $# -gt 0 ]; do
      square "$1" "$2"
      crops+=( \( mpr:shot -crop "$((pitch - 10))x$((pitch - 10))+$((sq_x + 5))+$((sq_y + 5))" +repage \) )
      shift 2
    done
    convert "$shots/$shot.png" -write mpr:shot +delete "${crops[@]}" \
      -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]\n' info:
  }
  for mode in Classic Enhanced Blitz; do
    case $mode in
      Classic) columns=10 water="3 5 4 6 7 5 8 6" land="1 5 2 6 5 5 6 6 9 5 10 6" ;;
      Enhanced) columns=11; key alt+t m e; water="3 5 4 7 8 6 9 5" land="1 5 2 7 5 6 6 5 7 7 10 6 11 5" ;;
      Blitz) columns=10; key alt+t m b; water="3 5 4 6 7 5 8 6" land="1 5 2 6 5 5 6 6 9 5 10 6" ;;
    esac
    # The board of the new mode: another picture than the last mode's, standing still.
    if [ "$mode" != Classic ]; then
      shown "lakes-$mode" "the $mode board in place of the last mode's" board_differs "lakes-$mode" "$last_mode"
    fi
    still_window "$wid" "lakes-$mode" || fail "waited $patience s for the $mode board to stand still (lakes-$mode.png)"
    last_mode="lakes-$mode"
    measure
    read -r lake_rgb land_rgb < <(
      { means "lakes-$mode" $water | sed 's/^/w /'; means "lakes-$mode" $land | sed 's/^/l /'; } |
        awk '{n[$1]++; r[$1]+=$2; g[$1]+=$3; b[$1]+=$4}
             END{printf "%d,%d,%d %d,%d,%d\n", r["w"]/n["w"], g["w"]/n["w"], b["w"]/n["w"], r["l"]/n["l"], g["l"]/n["l"], b["l"]/n["l"]}')
    distance=$(awk -v a="$lake_rgb" -v b="$land_rgb" 'BEGIN{split(a, x, ","); split(b, y, ",");
                 printf "%d", sqrt((x[1]-y[1])^2 + (x[2]-y[2])^2 + (x[3]-y[3])^2)}')
    [ "$distance" -ge 40 ] && pass "$mode: lakes ($lake_rgb) stand out from the land ($land_rgb)" ||
      fail "$mode: lakes ($lake_rgb) look like the land ($land_rgb), distance $distance (lakes-$mode.png)"
  done
  columns=10
  stop_tavik
fi

# ---------------------------------------------------------------------------------------------------
# Window size, layout and the board's answers: maximise, full screen, a small screen, the Read Me's
# scrolling, a refused move, the status fields, the autoplay strip and the first drag of an opened game.

# frame_of WINDOW: the window's client place and size (f_x, f_y, f_w, f_h) and its frame extents
# (f_left, f_right, f_top, f_bottom) as the window manager reports them.
frame_of() {
  geometry "$1" f
  read -r f_left f_right f_top f_bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F' = ' '{gsub(",", ""); print $2}')
  f_left=${f_left:-0} f_right=${f_right:-0} f_top=${f_top:-0} f_bottom=${f_bottom:-0}
}

# on_screen WINDOW W H: true when the window with its frame lies inside a W x H screen.
on_screen() {
  frame_of "$1"
  [ $((f_x - f_left)) -ge 0 ] && [ $((f_y - f_top)) -ge 0 ] &&
    [ $((f_x + f_w + f_right)) -le "$2" ] && [ $((f_y + f_h + f_bottom)) -le "$3" ]
}

wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/.*=//'; }

# hints_agree: the main window's place in its size hints, where they give one, is the corner their
# gravity names: the frame's with NorthWest (also when no gravity is given), the client's with Static; a
# window manager placing the window by them anew would otherwise move it by its frame's extents.
# hints_read says what they read.
hints_agree() {
  local hints at gravity
  hints=$(xprop -id "$wid" WM_NORMAL_HINTS 2>/dev/null)
  at=$(echo "$hints" | awk -F': ' '/location/{gsub(/ /, "", $2); print $2}')
  gravity=$(echo "$hints" | awk -F': ' '/gravity/{print $2}')
  frame_of "$wid"
  hints_read="location ${at:-none}, gravity ${gravity:-none}, the frame at $((f_x - f_left)),$((f_y - f_top)) and the client at $f_x,$f_y"
  case "${gravity:-NorthWest}" in
    NorthWest) [ -z "$at" ] || [ "$at" = "$((f_x - f_left)),$((f_y - f_top))" ] ;;
    Static) [ -z "$at" ] || [ "$at" = "$f_x,$f_y" ] ;;
    *) false ;;
  esac
}

# close_only WINDOW WHAT: a fixed dialog or message box is framed as one: a dialog over the main window
# (transient for it), its Motif functions and decorations without minimise and maximise but with close,
# and the window manager allowing close and neither a resize nor a maximise. close_saw says what differs.
close_only() {
  local transient type flags functions decorations allowed
  transient=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/{print $NF}')
  type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //; s/,.*//')
  read -r flags functions decorations _ < <(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed 's/.*= //; s/,//g')
  allowed=" $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed 's/.*= //; s/_NET_WM_ACTION_//g; s/,//g') "
  close_saw=""
  [ -n "$transient" ] && [ $((transient)) -eq "$wid" ] || close_saw="$close_saw; transient for ${transient:-nothing}, not the main window"
  [ "$type" = _NET_WM_WINDOW_TYPE_DIALOG ] || close_saw="$close_saw; window type $type"
  # Motif: flags 1 functions, 2 decorations; functions 1 all-but, 8 minimise, 16 maximise, 32 close;
  # decorations 1 all-but, 32 minimise, 64 maximise.
  if [ -z "$flags" ] || [ $((flags & 3)) -ne 3 ] || [ $((functions & 0x19)) -ne 0 ] || [ $((functions & 0x20)) -eq 0 ] ||
     [ $((decorations & 0x61)) -ne 0 ]; then
    close_saw="$close_saw; Motif hints ${flags:-none} $functions $decorations"
  fi
  [[ "$allowed" == *" CLOSE "* ]] || close_saw="$close_saw; close not allowed"
  for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
    [[ "$allowed" != *" $action "* ]] || close_saw="$close_saw; $action allowed"
  done
  close_saw=${close_saw#; }
  [ -z "$close_saw" ] || { close_saw="$close_saw (allowed:$allowed)"; false; }
}

# zoomed_to WINDOW STATE [gone]: waits (up to $patience s) until the window manager reports STATE for the
# window, or with "gone" until it no longer does, then until the main window has laid out its content anew
# (its picture, place and size standing still).
zoomed_to() {
  local state limit=$((SECONDS + patience))
  while [ $SECONDS -lt $limit ]; do
    state=$(wm_state "$1")
    if [ -z "${3:-}" ]; then [[ "$state" == *"$2"* ]] && break; else [[ "$state" != *"$2"* ]] && break; fi
    sleep 0.2
  done
  still_window || true
}

# content SHOT: the box around the grey panels (trays, board frame, status line) below the menu bar, as
# c_w c_h c_x c_y in window pixels, and the felt left free on each side (c_left c_right c_above c_below).
content() {
  local geometry
  geometry=$(convert "$shots/$1.png" -crop "${win_w}x$((win_h - menu_h))+0+$menu_h" +repage \
    -fuzz 3% -fill white -opaque 'rgb(209,209,209)' -fill black +opaque white -bordercolor black -border 1 \
    -trim -format '%w %h %X %Y' info:)
  read -r c_w c_h c_x c_y <<<"${geometry//+/ }"
  c_x=$((c_x - 1)) c_y=$((c_y - 1 + menu_h))
  c_left=$c_x c_right=$((win_w - c_x - c_w)) c_above=$((c_y - menu_h)) c_below=$((win_h - c_y - c_h))
}

# centred SHOT WHAT: the content box is in the middle of the client area: within 2 pixels up and down,
# and across within the half gap by which the layout sets the board left of the middle (the gap is
# 1/50 of the layout height, about 1/40 of the content's).
centred() {
  content "$1"
  local dx=$((c_left - c_right)) dy=$((c_above - c_below)) across=$((c_h / 60 + 2))
  if [ ${dx#-} -le $across ] && [ ${dy#-} -le 2 ]; then
    pass "$2: content ${c_w}x${c_h} centred (felt $c_left/$c_right left/right, $c_above/$c_below above/below)"
  else
    fail "$2: content ${c_w}x${c_h} off centre (felt $c_left/$c_right left/right, $c_above/$c_below above/below; $1.png)"
  fi
}

# Maximise with the title bar (openbox's maximise, double-click on the title), restore, and a full-screen
# request: the whole window stays on the screen, the board grows and stays centred, and the window comes
# back to its place and size.
begin "zoom"
zoom=$(new_folder zoom)
if want zoom && start_tavik "$zoom"; then
  shot zoom-normal
  centred zoom-normal "750x500 at start"
  frame_of "$wid"
  normal="$f_x $f_y $f_w $f_h"
  normal_content=$c_h
  title_x=$((f_x + f_w / 2)) title_y=$((f_y - f_top / 2))
  bar=$menu_h
  for how in maximise fullscreen; do
    if [ $how = maximise ]; then
      xdotool mousemove "$title_x" "$title_y" click --repeat 2 --delay 80 1
      wanted=MAXIMIZED_HORZ
    else
      wmctrl -i -r "$wid" -b add,fullscreen
      wanted=FULLSCREEN
    fi
    zoomed_to "$wid" "$wanted"
    frame_of "$wid"
    win_w=$f_w win_h=$f_h menu_h=$bar
    shot "zoom-$how"
    if [[ "$(wm_state "$wid")" != *"$wanted"* ]]; then
      fail "$how: _NET_WM_STATE is '$(wm_state "$wid")', without $wanted"
    elif ! on_screen "$wid" 1280 800; then
      fail "$how: the window (${f_w}x${f_h} at $f_x,$f_y) runs off the 1280x800 screen (zoom-$how.png)"
    else
      pass "$how: the window is ${f_w}x${f_h} at $f_x,$f_y, whole on the screen"
    fi
    centred "zoom-$how" "$how"
    [ "$c_h" -gt $((normal_content * 5 / 4)) ] && pass "$how: the board grew with the window (${c_h} from $normal_content pixels high)" ||
      fail "$how: the content is $c_h pixels high, as at the normal size ($normal_content; zoom-$how.png)"
    if [ $how = maximise ]; then
      xdotool mousemove "$title_x" "$((f_y - f_top / 2))" click --repeat 2 --delay 80 1
    else
      wmctrl -i -r "$wid" -b remove,fullscreen
    fi
    zoomed_to "$wid" "$wanted" gone
    measure
    shot "zoom-$how-restored"
    frame_of "$wid"
    [ "$f_x $f_y $f_w $f_h" = "$normal" ] && [[ "$(wm_state "$wid")" != *"$wanted"* ]] &&
      pass "$how: restored to $normal" || fail "$how: restored to $f_x $f_y $f_w $f_h, not $normal ($(wm_state "$wid"))"
    crop zoom-normal before "$win_w" "$((win_h - menu_h))" 0 "$menu_h"
    crop "zoom-$how-restored" after "$win_w" "$((win_h - menu_h))" 0 "$menu_h"
    [ "$(differing before after)" -le 50 ] && pass "$how: the restored window looks as before" ||
      fail "$how: the restored window differs from the one before (zoom-$how-restored.png)"
  done
  stop_tavik
fi

# move_window X Y: asks the window manager to put the main window's frame at X, Y (as a drag of its title
# bar would; the client's own request would be placed by its size hints' gravity, frame or client), and
# waits until the frame is there and the window stands still, so that what is measured next starts from
# its new place.
move_window() {
  local limit=$((SECONDS + patience))
  wmctrl -i -r "$wid" -e "1,$1,$2,-1,-1"
  while [ $SECONDS -lt $limit ]; do
    frame_of "$wid"
    [ $((f_x - f_left)) -eq "$1" ] && [ $((f_y - f_top)) -eq "$2" ] && break
    sleep 0.1
  done
  still_window || true
}

# corner_drag DX DY [HOLD]: presses on the frame's lower right corner, drags it by DX, DY in ten steps
# and lets go after holding the pointer still for HOLD seconds (0.2 unless told).
corner_drag() {
  frame_of "$wid"
  local x=$((f_x + f_w + f_right - 2)) y=$((f_y + f_h + f_bottom - 2)) i
  xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2
  for i in $(seq 10); do xdotool mousemove $((x + $1 * i / 10)) $((y + $2 * i / 10)) sleep 0.05; done
  xdotool sleep "${3:-0.2}" mouseup 1
  pointer_away
}

# black SHOT: the number of black pixels (nothing painted there) in the lowest 70 pixels of the window.
black() {
  convert "$shots/$1.png" -crop "${win_w}x70+0+$((win_h - 70))" +repage -colorspace gray -threshold 2% -negate \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# A corner drag of the frame: the window manager stops it at the window's least size, at which the board,
# trays and status line still stand whole; a size the player gives it is kept through a maximise and
# restore, place included; a window grown to the screen's corner is painted whole at once.
begin "corner drag"
cornered=$(new_folder cornered)
if want corner && start_tavik "$cornered"; then
  bar=$menu_h
  read -r min_w min_h < <(xprop -id "$wid" WM_NORMAL_HINTS | awk '/minimum size/{print $5, $7}')
  # Dragged far inwards in steps, the window's size read after each: none is below the least size, and
  # the drag reaches it. (Held still, the window takes its accepted size under the pointer: the drag's
  # steps keep coming here.)
  frame_of "$wid"
  x=$((f_x + f_w + f_right - 2)) y=$((f_y + f_h + f_bottom - 2))
  xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 sleep 0.2
  least_w=9999 least_h=9999
  for i in $(seq 16); do
    xdotool mousemove $((x - 40 * i)) $((y - 28 * i)) sleep 0.05
    geometry "$wid" d
    [ "$d_w" -lt "$least_w" ] && least_w=$d_w
    [ "$d_h" -lt "$least_h" ] && least_h=$d_h
  done
  xdotool mouseup 1
  pointer_away
  if [ -z "$min_w" ] || [ "$min_w" -ge 750 ] || [ "$min_h" -ge 519 ]; then
    fail "the window manager is given no least size below the usual one ($(xprop -id "$wid" WM_NORMAL_HINTS | grep -i minimum))"
  elif [ "$least_w" -eq "$min_w" ] && [ "$least_h" -eq "$min_h" ]; then
    pass "dragged inwards the window stops at its least size ${min_w}x${min_h}"
  else
    fail "dragged inwards the window became ${least_w}x${least_h} at the least, its least size being ${min_w}x${min_h}"
  fi
  sleep 1.5
  frame_of "$wid"
  [ "$f_w" -eq 750 ] && [ $((f_h - bar)) -eq 500 ] && pass "let go, the window takes 750x500 again" ||
    fail "let go, the window is ${f_w}x${f_h}, not 750x500 under its menu bar"

  # A size of the player's by a corner drag, then maximise and restore by the title bar. The drag ends
  # inside the screen (a window grown past its edge is the next step's).
  move_window 190 120
  corner_drag 150 100
  still_window || true
  frame_of "$wid"
  chosen="$f_x $f_y $f_w $f_h"
  client_h=$((f_h - bar))
  if [ "$f_w" -gt 750 ] && [ "$client_h" -eq "$(awk -v w="$f_w" 'BEGIN{printf "%d", w / 1.5 + 0.5}')" ] && on_screen "$wid" 1280 800; then
    pass "the corner drag gave ${f_w}x${client_h} under the menu bar at $f_x,$f_y, 3:2 and on the screen"
  else
    fail "after the corner drag the window is ${f_w}x${f_h} at $f_x,$f_y (menu bar $bar), not 3:2 on the screen"
  fi
  xdotool mousemove $((f_x + f_w / 2)) $((f_y - f_top / 2)) click --repeat 2 --delay 80 1
  zoomed_to "$wid" MAXIMIZED_HORZ
  frame_of "$wid"
  xdotool mousemove $((f_x + f_w / 2)) $((f_y - f_top / 2)) click --repeat 2 --delay 80 1
  zoomed_to "$wid" MAXIMIZED_HORZ gone
  frame_of "$wid"
  win_w=$f_w win_h=$f_h menu_h=$bar
  shot corner-restored
  [ "$f_x $f_y $f_w $f_h" = "$chosen" ] && [[ "$(wm_state "$wid")" != *MAXIMIZED* ]] &&
    pass "maximised and restored, the window is back at $chosen" ||
    fail "maximised and restored, the window is at $f_x $f_y $f_w $f_h, not $chosen (corner-restored.png)"

  # Grown to the screen's corner: painted whole at once, and whole when it has taken its size.
  move_window 100 60
  frame_of "$wid"
  corner_drag $((1279 - (f_x + f_w + f_right - 2))) $((799 - (f_y + f_h + f_bottom - 2)))
  sleep 0.3
  frame_of "$wid"
  win_w=$f_w win_h=$f_h
  shot corner-grown
  unpainted=$(black corner-grown)
  still_window || true
  frame_of "$wid"
  win_w=$f_w win_h=$f_h
  shot corner-grown-settled
  unpainted_later=$(black corner-grown-settled)
  [ "$unpainted" -le 20 ] && [ "$unpainted_later" -le 20 ] && on_screen "$wid" 1280 800 &&
    pass "grown to the screen's corner the window is painted whole at once and at ${f_w}x$((f_h - bar)) ($unpainted and $unpainted_later black pixels)" ||
    fail "grown to the screen's corner: $unpainted black pixels at the bottom at once, $unpainted_later at ${f_w}x${f_h} at $f_x,$f_y (corner-grown.png, corner-grown-settled.png)"
  stop_tavik
fi

# Help > About, a dialog of one size: framed with close, never resized or maximised; a double-click on
# its title bar (a maximise elsewhere) leaves it as it was. (Openbox draws its minimise and maximise
# buttons on every dialog whatever the hints say; its maximise does nothing there.)
begin "about box"
about=$(new_folder about)
if want about && start_tavik "$about"; then
  key alt+h a
  if dialog_shown '^About Tavik$' "Help > About"; then
    dialog=$found
    still_window "$dialog" about-box || fail "waited $patience s for the About box to stand still (about-box.png)"
    frame_of "$dialog"
    import -window root -crop $((f_w + f_left + f_right + 20))x$((f_h + f_top + f_bottom + 20))+$((f_x - f_left - 10))+$((f_y - f_top - 10)) \
      +repage "$shots/about-frame.png"
    close_only "$dialog" && pass "the About box is a dialog over the main window with close, not resized nor maximised" ||
      fail "the About box is framed otherwise: $close_saw (about-frame.png)"
    size="${f_w}x${f_h}"
    xdotool mousemove $((f_x + f_w / 3)) $((f_y - f_top / 2)) click --repeat 2 --delay 80 1
    still_window "$dialog" about-clicked || fail "waited $patience s for the About box to stand still after the double-click"
    frame_of "$dialog"
    [ "${f_w}x${f_h}" = "$size" ] && [[ "$(wm_state "$dialog")" != *MAXIMIZED* ]] &&
      pass "a double-click on its title bar leaves the About box at $size" ||
      fail "a double-click on its title bar made the About box ${f_w}x${f_h} ($(wm_state "$dialog"); about-clicked.png)"
    key Return
    window_gone '^About Tavik$' "Return in the About box"
  fi
  stop_tavik
fi

# The Read Me: at the size it is given, its scroll bar's thumb at the top with the text at its start, and
# Ctrl+End goes to the end.
begin "read me"
readme=$(new_folder readme)
if want readme && start_tavik "$readme"; then
  key alt+h r
  if dialog_shown '^Read Me$' "Help > Read Me"; then
    dialog=$found
    still_window "$dialog" readme-start || fail "waited $patience s for the Read Me to stand still (readme-start.png)"
    geometry "$dialog" readme
    [ "${readme_w}x${readme_h}" = "790x560" ] && pass "the Read Me opens at 790x560" ||
      fail "the Read Me opens at ${readme_w}x${readme_h}, not at 790x560 (readme-start.png)"
    key ctrl+End
    # The text scrolled to its end: another picture, standing still.
    limit=$((SECONDS + patience))
    while still_window "$dialog" readme-end || true; do
      cp "$shots/readme-start.png" "$work/readme-start.png"
      cp "$shots/readme-end.png" "$work/readme-end.png"
      [ "$(differing readme-start readme-end)" -gt 100 ] && break
      [ $SECONDS -lt $limit ] || { fail "waited $patience s for Ctrl+End to scroll the Read Me; it stays as it was (readme-end.png)"; break; }
    done
    key Return
    window_gone '^Read Me$' "Return (its OK button) in the Read Me"
    # thumb SHOT: the top and bottom of the scroll bar's thumb (its dark grey) in the right-hand strip,
    # and the height of the strip it runs in.
    thumb() {
      local w h
      read -r w h < <(identify -format '%w %h' "$shots/$1.png")
      convert "$shots/$1.png" -crop "25x$((h - 40))+$((w - 30))+0" +repage $(only 'rgb(140,140,140)' 4) \
        -bordercolor black -border 1 -trim \
        -format "%h %Y $((h - 40))" info: | tr -d + | awk '{print $2 - 1, $2 - 1 + $1, $3}'
    }
    read -r top1 bottom1 track < <(thumb readme-start)
    read -r top2 bottom2 _ < <(thumb readme-end)
    echo "      thumb at the start: $top1..$bottom1, at the end: $top2..$bottom2 of $track"
    if [ "$top1" -le 20 ] && [ "$bottom2" -ge $((track - 20)) ] && [ "$top2" -gt "$top1" ]; then
      pass "the thumb is at the top at the start ($top1..$bottom1) and at the bottom after Ctrl+End ($top2..$bottom2)"
    else
      fail "the thumb is at $top1..$bottom1 at the start and $top2..$bottom2 after Ctrl+End (readme-start.png, readme-end.png)"
    fi
  fi
  stop_tavik
fi

# The setup editor on an empty board: the buttons that cannot act yet are drawn disabled, their captions
# grey (Clear and Done above Quit, Previous, Select... and Next beside them), while Quit's is black.
begin "setup controls"
controls=$(new_folder controls)
if want setupcontrols && start_tavik "$controls"; then
  shot controls-before
  key ctrl+n
  if dialog_shown '^New Game$' "File > New (Ctrl+N)"; then
    key Return  # both setups designed: the user's is placed by hand
    window_gone '^New Game$' "Return in the New Game dialog"
    shown controls-setup "the setup's controls over the board" board_differs controls-setup controls-before
    still_window "$wid" controls-setup || fail "waited $patience s for the setup to stand still (controls-setup.png)"
    # dark W H X Y: the pixels of a caption's box (its centre at X, Y) as dark as black text draws them.
    dark() {
      convert "$shots/controls-setup.png" -crop "$1x$2+$(($3 - $1 / 2))+$(($4 - $2 / 2))" +repage -colorspace gray \
        -threshold 40% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
    }
    # Done's centre, as place_blitz_army clicks it; Clear and Quit a button's height above and below it.
    done_x=$((board_left + 10 + board_size / 2 - 107)) done_y=$((board_top + 10 + 3 * pitch + 18))
    # Previous, Select... and Next stand in the box beside, from the height of Clear down.
    quit=$(dark 36 10 "$done_x" $((done_y + 24)))
    greyed="" black=""
    for at in "Clear $done_x $((done_y - 24))" "Done $done_x $done_y" "Previous $((done_x + 209)) $((done_y - 36))" \
              "Select... $((done_x + 209)) $((done_y - 12))" "Next $((done_x + 209)) $((done_y + 12))"; do
      read -r name x y <<<"$at"
      caption=$(dark 36 10 "$x" "$y")
      if [ "$caption" -le 2 ]; then greyed="$greyed $name"; else black="$black $name ($caption)"; fi
    done
    if [ "$quit" -ge 20 ] && [ -z "$black" ]; then
      pass "on the empty board$greyed are drawn disabled, Quit's caption black ($quit dark pixels)"
    else
      fail "on the empty board Quit's caption has $quit dark pixels, and drawn as enabled:${black:- none} (controls-setup.png)"
    fi
  fi
  stop_tavik
fi

# Select Your Setup with a damaged setup file before a good one: it opens on the good one, no message
# first; the damaged one highlighted is told over the picker, which keeps its texts' places; chosen
# anyway, the picker opens again without its message.
begin "setup picker"
picked=$(new_folder picked)
mkdir -p "$picked/Setups/Classic"
good_rows=$(printf '1 2 3 3 4 4 4 5 5 5\r\n5 6 6 6 6 7 7 7 7 8\r\n8 8 8 8 9 9 9 9 9 9\r\n9 9 S F B B B B B B\r\n')
printf 'TAVIK STRATEGIC SETUP\r\nDATE 3/7/2011  \r\nAUTHOR Ann\r\nCOMMENT hers\r\nMODE CLASSIC\r\n%s' "$good_rows" >"$picked/Setups/Classic/good.set"
printf 'TAVIK STRATEGIC SETUP\r\nDATE 4/8/2012  \r\nAUTHOR Bo\r\nCOMMENT his\r\nMODE CLASSIC\r\n%s' "${good_rows//S/X}" >"$picked/Setups/Classic/bad.set"
if want setuppicker && start_tavik "$picked"; then
  shot picker-before
  key ctrl+n
  if dialog_shown '^New Game$' "File > New (Ctrl+N)"; then
    key Return  # both setups designed: the user's is chosen in the setup editor
    window_gone '^New Game$' "Return in the New Game dialog"
    shown picker-setup "the setup's controls over the board" board_differs picker-setup picker-before
    still_window || fail "waited $patience s for the setup to stand still (picker-setup.png)"
    # Select..., beside Done (as place_blitz_army finds Done).
    select_at() {
      xdotool mousemove $((win_x + board_left + 10 + board_size / 2 + 102)) $((win_y + board_top + 10 + 3 * pitch + 6)) click 1
    }
    select_at
    if dialog_shown '^Select Your Setup$' "Select... in the setup controls"; then
      picker=$found
      still_window "$picker" picker-opened || fail "waited $patience s for the picker to stand still (picker-opened.png)"
      pass "the picker opens on the good file, no message first"
      key Up  # the damaged file, first in the list
      if message_box "Up in the picker, onto the damaged file"; then
        box=$found
        import -window root "$shots/picker-message.png"
        key Return
        box_gone "$box" "Return in the damaged file's message"
        still_window "$picker" picker-damaged || fail "waited $patience s for the picker to stand still (picker-damaged.png)"
        key Return  # OK: the editor refuses it too
        if message_box "Return (OK) in the picker on the damaged file"; then
          box=$found
          key Return
          box_gone "$box" "Return in the editor's message"
          select_at
          # What comes first: the picker, or a message before it.
          limit=$((SECONDS + patience)) first=""
          until [ -n "$first" ] || [ $SECONDS -ge $limit ]; do
            [ -n "$(window_of '^Select Your Setup$')" ] && first=picker
            [ -n "$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -v -x "$wid")" ] && first=message
            sleep 0.1
          done
          if [ "$first" = picker ]; then
            still_window "$(window_of '^Select Your Setup$')" picker-reopened ||
              fail "waited $patience s for the reopened picker to stand still (picker-reopened.png)"
            pass "the picker opens again before any message"
            key Escape
            window_gone '^Select Your Setup$' "Escape in the picker"
          else
            import -window root "$shots/picker-reopened.png"
            fail "Select... again: ${first:-nothing} came first (picker-reopened.png)"
          fi
        fi
      fi
    fi
  fi
  stop_tavik
fi

# yellow SHOT: the number of yellow pixels (the computer's last-move mark) on the board.
yellow() {
  convert "$shots/$1.png" -crop "$(board_area)" +repage $(only 'rgb(255,255,0)' 12) "$work/yellow.png"
  lit yellow
}

# ink SHOT W H X Y: the box around the dark (text) pixels of an area, as i_w i_h i_x i_y (i_w 0: none).
ink() {
  local geometry
  geometry=$(convert "$shots/$1.png" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 45% -negate \
    -bordercolor black -border 1 -trim -format '%w %h %X %Y' info: 2>/dev/null)
  read -r i_w i_h i_x i_y <<<"${geometry//+/ }"
  i_x=$((i_x - 1)) i_y=$((i_y - 1))
  [ "$i_w" -gt 1 ] || i_w=0
}

# square_changed SHOT-BEFORE SHOT-AFTER C R: true when the square's picture changed (shown_saw: how much).
square_changed() {
  local changed
  square "$3" "$4"
  crop "$1" sq-before "$pitch" "$pitch" "$sq_x" "$sq_y"
  crop "$2" sq-after "$pitch" "$pitch" "$sq_x" "$sq_y"
  changed=$(differing sq-before sq-after)
  shown_saw="$changed pixels of the square changed"
  [ "$changed" -gt $((pitch * pitch / 4)) ]
}

# status_answer NAME: after a drop, waits until the status line shows a text (true), or until the board
# and the status line have stood still over 4 shots without one (false: the piece could not be picked up).
# The last shot is NAME.
status_answer() {
  local limit=$((SECONDS + patience)) last="" same=0 i=0
  while [ $SECONDS -lt $limit ]; do
    shot "$1"
    ink "$1" $((board_panel - 4)) 16 $((board_left + 2)) $((status_top + 3))
    [ "$i_w" -gt 0 ] && return 0
    convert "$shots/$1.png" -crop "${status_w}x$((status_top + 22 - board_top))+${status_left}+${board_top}" +repage "$work/answer$i.png"
    if [ -n "$last" ] && [ "$(differing "answer$i" "$last")" -eq 0 ]; then
      same=$((same + 1))
      [ $same -ge 4 ] && return 1
    else
      same=0
    fi
    last="answer$i"
    i=$((1 - i))
    sleep 0.25
  done
  return 1
}

# standing_piece SHOT: true when one of the pieces moved in the board-answers case ($moved, the squares
# they left, latest first) still stands where it went, its old square free of the user's pieces; c and r
# name the square it left.
standing_piece() {
  local users at
  users=" $(users_pieces "$1") "
  c="" r=""
  for at in ${moved:-}; do
    if [[ "$users" == *" ${at%,*},$((${at#*,} + 1)) "* ]] && [[ "$users" != *" $at "* ]]; then
      c=${at%,*} r=${at#*,}
      return 0
    fi
  done
  return 1
}

# The board's answers at 750 x 500: the status fields during the computer's search fit their texts, a
# move the rules refuse says so and keeps the computer's mark, and a drag let go off the board does not
# swallow the next one. The game is saved for the cases below.
begin "board answers"
answers=$(new_folder answers "[Game Play]" "Level=Beginner" "Time Limit=3")
moved_column="" moved_row="" moved=""
if want answers && learn_your_move && start_tavik "$answers" && new_game_random; then
  turn_back answers-start ||
    fail "waited $patience s for the first turn, the board standing still under \"Your Move\"; saw $turn_saw (answers-start.png)"
  # Front pieces one square forward, the status line watched while the computer thinks, until the
  # computer's answer is a move that leaves its mark (an attack it loses leaves none). When the front
  # row has no more such moves (bombs, lakes, pieces lost), the pieces moved onto row 5 go on to row 6.
  moves=0 marks=0
  for from in 1,4 2,4 5,4 6,4 9,4 10,4 3,4 4,4 7,4 8,4 1,5 2,5 5,5 6,5 9,5 10,5; do
    c=${from%,*} r=${from#*,}
    drag "$c" "$r" "$c" $((r + 1))
    [ -n "${searched:-}" ] || for i in $(seq 8); do shot "answers-search-$i"; sleep 0.1; done
    turn_back answers-move || true
    square_changed answers-start answers-move "$c" "$r" || continue
    moved_column=$c moved_row=$r moves=$((moves + 1)) moved="$c,$r ${moved:-}"
    [ -n "${searched:-}" ] || { searched=1; for i in $(seq 8); do cp "$shots/answers-search-$i.png" "$shots/answers-status-$i.png"; done; }
    # Under "Your Move" the computer's answer is over, its mark drawn. The computer's answers often
    # take the pieces moved, so the moves go on until one of them still stands for the drag cases below.
    marks=$(yellow answers-move)
    { [ "$marks" -gt 20 ] && standing_piece answers-move; } || [ "$moves" -ge 10 ] && break
    cp "$shots/answers-move.png" "$shots/answers-start.png"
  done
  searched=""
  if [ -z "$moved_column" ]; then
    fail "no front piece would move (answers-move.png)"
  else
    # The status fields: each panel's text ends inside the panel (one pixel of room to its right edge).
    tray_w=$((4 * pitch + 22)) fitted=0 cut=""
    side=$((tray_w / 2 - 6))
    skill_left=$((status_left + status_w - side - 4))
    best_left=$((skill_left - side - 4))
    for i in $(seq 8); do
      for panel in "best $best_left" "skill $skill_left" "counter $((status_left + 4))" "timer $((status_left + 8 + side))"; do
        set -- $panel
        ink "answers-status-$i" $((side - 2)) 16 $(($2 + 1)) $((status_top + 3))
        [ "$i_w" -eq 0 ] && continue
        fitted=$((fitted + 1))
        [ $((i_x + i_w)) -le $((side - 4)) ] || cut="$cut $1 in answers-status-$i.png"
      done
    done
    [ "$fitted" -gt 0 ] || fail "no status text was seen during the search"
    [ -z "$cut" ] && pass "$fitted status texts seen during the search, each inside its panel" ||
      fail "status texts reach the panel's edge:$cut"
    best_seen=""
    for i in $(seq 8); do
      ink "answers-status-$i" $((side - 2)) 16 $((best_left + 1)) $((status_top + 3))
      [ "$i_w" -gt 0 ] && best_seen="answers-status-$i" && break
    done
    [ -n "$best_seen" ] && cp "$shots/$best_seen.png" "$shots/answers-best.png"

    # A refused move: a piece dropped on the user's own piece behind it. Only a piece with a square to
    # go to can be picked up, so the pieces tried have no piece of the user's and no lake in front (a
    # Bomb among them is not picked up: the next is tried).
    [ "$marks" -gt 20 ] || fail "no mark on the computer's last move after $moves moves ($marks yellow pixels; answers-move.png)"
    turn_back answers-move ||
      fail "the turn did not come back under \"Your Move\" before a drop (answers-move.png)"
    marks=$(yellow answers-move)
    users=" $(users_pieces answers-move) " refused="" tried=""
    for r in 2 3 4 5; do
      for c in $(seq "$columns"); do
        [[ "$users" == *" $c,$r "* ]] && [[ "$users" == *" $c,$((r - 1)) "* ]] || continue
        [[ "$users" != *" $c,$((r + 1)) "* ]] && ! lake "$c" $((r + 1)) || continue
        tried="$tried $c,$r"
        drag "$c" "$r" "$c" $((r - 1))
        # The pointer leaves the board, so that only what the drop left is seen.
        pointer_away
        status_answer answers-refused && refused="$c,$r" && break 2
      done
    done
    if [ -z "$refused" ]; then
      fail "no refused drop showed an answer in the status line (tried:${tried:- none}; answers-refused.png)"
    else
      # What the drop redrew is let stand still before it is compared.
      settle answers-refused "$patience" 2 || true
      after=$(yellow answers-refused)
      seamless answers-move board-before
      seamless answers-refused board-after
      changed=$(differing board-before board-after)
      [ "$after" -ge $((marks * 9 / 10)) ] && [ "$changed" -le $((pitch * pitch / 4)) ] &&
        pass "a refused drop ($refused onto the piece behind it) shows an answer and keeps the computer's mark ($after of $marks yellow pixels)" ||
        fail "after a refused drop: $after of $marks yellow pixels, $changed pixels inside the squares changed (answers-refused.png)"
    fi

    # A drag let go over the tray, then a real move at once: a piece moved earlier, back. The computer's
    # answer that left its mark is often the capture of the piece moved last, so the piece is the latest
    # moved one that still stands where it went, its old square free of the user's pieces.
    shot answers-pick
    standing_piece answers-pick || fail "none of the pieces moved ($moved) still stands where it went (answers-pick.png)"
    moved_column=$c moved_row=$r
  fi
  if [ -n "$moved_column" ] && [ -n "$c" ]; then
    square "$c" $((r + 1))
    xdotool mousemove $((win_x + sq_x + pitch / 2)) $((win_y + sq_y + pitch / 2)) sleep 0.1 mousedown 1 sleep 0.1 \
      mousemove $((win_x + sq_x + pitch / 2)) $((win_y + sq_y + pitch / 2 - 6)) sleep 0.1 \
      mousemove $((win_x + status_left + 20)) $((win_y + board_top + 40)) sleep 0.2 mouseup 1
    settle answers-off-board "$patience" 2 || true
    drag "$c" $((r + 1)) "$c" "$r"
    # The piece's arrival on its square is waited for; the computer's answer is let end.
    if shown answers-after-off-board "the piece back on $c,$r after the next drag" square_changed answers-off-board answers-after-off-board "$c" "$r"; then
      pass "after a drag let go over the tray the next drag moves"
    fi
    turn_back answers-saved-board ||
      fail "waited $patience s for the board still under \"Your Move\" after the move back; saw $turn_saw (answers-saved-board.png)"
    key ctrl+s
    if dialog_shown '^Save Game$' "File > Save (Ctrl+S)"; then
      xdotool type --delay 5 "answers"
      key Return
      window_gone '^Save Game$' "Return in the Save Game dialog"
      file_written "$answers/Games/Classic/answers.gam" "the saved game"
    fi
  fi
  stop_tavik
fi

# The first drag right after File > Open: pressed at once when the dialog closes, it moves the piece (the
# one moved last before the save, forward again).
begin "drag after open"
if want answers && [ -n "$moved_column" ] && [ -f "$answers/Games/Classic/answers.gam" ] && start_tavik "$answers"; then
  key ctrl+o
  if dialog_shown '^Open Game$' "File > Open (Ctrl+O)"; then
    key space
    key Return
    drag "$moved_column" "$moved_row" "$moved_column" $((moved_row + 1))
    # The piece's move is waited for on the board standing still under "Your Move".
    moved_shown() {
      turn_back opened-drag || { shown_saw=$turn_saw; return 1; }
      square_changed answers-saved-board opened-drag "$moved_column" "$moved_row"
    }
    shown opened-drag "the piece moved from $moved_column,$moved_row by the first drag after Open" moved_shown &&
      pass "the first drag after Open moved the piece at once"
  fi
  stop_tavik
fi

# Autoplay: the controls strip stays inside the status line it covers, and the window keeps its size
# (the replay holds it) against a resize and a maximise, whole on the screen.
begin "autoplay strip"
if want answers && [ -f "$answers/Games/Classic/answers.gam" ]; then
  mkdir -p "$answers/Logs/Classic"
  cp "$answers/Games/Classic/answers.gam" "$answers/Logs/Classic/answers.log"
  if start_tavik "$answers"; then
    shot strip-before
    status_line strip-before line-before
    autoplay_menu
    if dialog_shown '^Play Game Log$' "Tools > Autoplay Game Log"; then
      key space
      key Return
      window_gone '^Play Game Log$' "Return in the picker with a log selected"
      shown strip-paused "the autoplay controls over the status line" controls_over strip-paused line-paused line-before
      # Pause, so that the board stands still.
      pause_replay
      paused_replay strip-paused
      # The felt under the status line and the line's own lower edge look as before the replay.
      crop strip-before below-before "$status_w" 10 "$status_left" $((status_top + 20))
      crop strip-paused below-paused "$status_w" 10 "$status_left" $((status_top + 20))
      status_line strip-paused line-paused
      below=$(differing below-before below-paused)
      [ "$(differing line-before line-paused)" -ge 200 ] || fail "no autoplay controls over the status line (strip-paused.png)"
      [ "$below" -le 10 ] && pass "the controls strip stays inside the status line ($below pixels below it changed)" ||
        fail "the controls strip runs over the status line's lower edge ($below pixels; strip-paused.png)"
      frame_of "$wid"
      held="$f_w $f_h"
      # What the window manager and the program make of a resize and a maximise is looked at once the
      # window stands still after each.
      timeout 10 xdotool windowsize --sync "$wid" 1000 700 >/dev/null 2>&1
      still_window || fail "waited $patience s for the window to stand still after a resize"
      title_x=$((f_x + f_w / 2)) title_y=$((f_y - f_top / 2))
      xdotool mousemove "$title_x" "$title_y" click --repeat 2 --delay 80 1
      still_window || fail "waited $patience s for the window to stand still after a maximise"
      frame_of "$wid"
      shot strip-held
      [ "$f_w $f_h" = "$held" ] && [[ "$(wm_state "$wid")" != *MAXIMIZED* ]] && on_screen "$wid" 1280 800 &&
        pass "during the replay the window keeps its size ($held) against a resize and a maximise, on the screen" ||
        fail "during the replay the window became ${f_w}x${f_h} at $f_x,$f_y ($(wm_state "$wid")), not $held (strip-held.png)"
      key Escape
    fi
    stop_tavik
  fi
fi

# A 750 x 500 screen, smaller than the window with its title bar and menu: maximised, the window fits the
# screen with the whole board on it, scaled down; the Options dialog fits with its title bar. A display of
# its own, started and stopped here.
begin "small screen"
if want small; then
  main_display=$DISPLAY main_xvfb=$xvfb_pid main_wm=$wm_pid
  start_display $((display_from + 100)) 750x500
  small=$(new_folder small)
  if start_tavik "$small"; then
    bar=$menu_h
    frame_of "$wid"
    # The window is taller than this screen; it starts with its title bar on the screen all the same.
    [ $((f_y - f_top)) -ge 0 ] && pass "at the start the title bar is on the screen (the frame's top at $((f_y - f_top)))" ||
      fail "at the start the title bar is off the screen (the frame's top at $((f_y - f_top)))"
    xdotool mousemove $((f_x + f_w / 2)) $((f_y - f_top / 2)) click --repeat 2 --delay 80 1
    zoomed_to "$wid" MAXIMIZED
    frame_of "$wid"
    win_w=$f_w win_h=$f_h menu_h=$bar
    shot small-maximised
    [[ "$(wm_state "$wid")" == *MAXIMIZED* ]] && on_screen "$wid" 750 500 &&
      pass "maximised on a 750x500 screen the window is ${f_w}x${f_h} at $f_x,$f_y, whole on the screen" ||
      fail "maximised on a 750x500 screen the window is ${f_w}x${f_h} at $f_x,$f_y ($(wm_state "$wid"); small-maximised.png)"
    centred small-maximised "small screen, maximised"
    [ $((c_y + c_h)) -le "$win_h" ] && [ "$c_below" -ge 1 ] && pass "the status line is on the screen" ||
      fail "the status line runs off the screen (small-maximised.png)"
    key F3
    if dialog_shown '^Options$' "Tools > Options (F3)"; then
      dialog=$found
      still_window "$dialog" || fail "waited $patience s for the Options dialog to stand still"
      import -window root "$shots/small-options.png"
      on_screen "$dialog" 750 500 && pass "the Options dialog (${f_w}x${f_h} and its frame) fits the 750x500 screen" ||
        fail "the Options dialog (${f_w}x${f_h} at $f_x,$f_y, title $f_top) runs off the 750x500 screen (small-options.png)"
      key Escape
    fi
    stop_tavik
  fi
  kill "$wm_pid" "$xvfb_pid" 2>/dev/null
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null
  export DISPLAY=$main_display
  xvfb_pid=$main_xvfb wm_pid=$main_wm
fi

# The computer's last-move mark stays as long as the game stands on the turn it belongs to: after a
# corner-drag resize, after Undo and Redo of its move, after Options and Game Help, and in the game saved,
# closed and opened again. A replay of that game then blanks the menu bar without a mark on it.
begin "last-move mark"
# marked.gam was saved on the user's turn straight after a computer move that left its mark, with moves
# of the user's before it, so that Undo is on.
marked=$(new_folder marked "[Game Play]" "Level=Beginner" "Time Limit=3")
if want mark && start_tavik "$marked"; then
  mkdir -p "$marked/Games/Classic"
  cp "$(dirname "$0")/marked.gam" "$marked/Games/Classic/marked.gam"
  bar=$menu_h
  # marked_like SHOT REFERENCE: the yellow of the mark stands where it stood in the reference shot.
  marked_like() {
    convert "$shots/$1.png" -crop "$(board_area)" +repage $(only 'rgb(255,255,0)' 12) "$work/mark-now.png"
    convert "$shots/$2.png" -crop "$(board_area)" +repage $(only 'rgb(255,255,0)' 12) "$work/mark-then.png"
    [ "$(lit mark-then)" -gt 20 ] && [ "$(differing mark-now mark-then)" -le 10 ]
  }
  # open_marked SHOT: File > Open with the one game selected, then the board standing still on the turn.
  open_marked() {
    key ctrl+o
    dialog_shown '^Open Game$' "File > Open (Ctrl+O)" || return 1
    key space Return
    window_gone '^Open Game$' "Return in the Open Game dialog"
    settle "$1" "$patience" 2 || fail "waited $patience s for the opened game to stand still; saw $settle_saw ($1.png)"
  }
  if open_marked mark-move && [ "$(yellow mark-move)" -gt 20 ]; then
    pass "the game opened on the turn after the computer's move shows its mark"
    corner_drag 150 100
    still_window "$wid" mark-resized || fail "waited $patience s for the window to stand still after a corner drag"
    measure
    # From here on the window is larger than the learnt banner: standing still is what is waited for.
    settle mark-resized "$patience" 2 || true
    [ "$(yellow mark-resized)" -gt 20 ] && pass "after a corner-drag resize to ${win_w}x$((win_h - bar)) the mark is drawn again" ||
      fail "after a corner-drag resize the mark is gone (mark-resized.png)"
    # Undo takes the computer's move back (no mark on the user's earlier turn); Redo brings it again.
    key ctrl+z
    unmarked() { local n; n=$(yellow mark-undone); shown_saw="$n yellow pixels on the board"; [ "$n" -le 20 ]; }
    shown mark-undone "the mark gone after Undo" unmarked
    key ctrl+y
    settle mark-redone "$patience" 6 || true
    marked_like mark-redone mark-resized && pass "after Undo and Redo of the move the mark is back on its square" ||
      fail "after Undo and Redo the mark is not where it was (mark-redone.png, mark-resized.png)"
    key F3
    if dialog_shown '^Options$' "Tools > Options (F3)"; then
      key Escape
      window_gone '^Options$' "Escape in the Options dialog"
    fi
    key alt+h g
    settle mark-dialog "$patience" 2 || true
    marked_like mark-dialog mark-resized && pass "after the Options dialog and Game Help the mark stays" ||
      fail "after the Options dialog and Game Help the mark is not where it was (mark-dialog.png)"
    # File > Save writes the opened game again (a new file renamed over the old one), then the game is
    # closed and opened once more.
    game_file="$marked/Games/Classic/marked.gam"
    inode=$(stat -c %i "$game_file")
    key ctrl+s
    limit=$((SECONDS + patience))
    until [ "$(stat -c %i "$game_file" 2>/dev/null)" != "$inode" ] || [ $SECONDS -ge $limit ]; do sleep 0.2; done
    if [ "$(stat -c %i "$game_file" 2>/dev/null)" = "$inode" ]; then
      fail "waited $patience s for File > Save (Ctrl+S) to write $game_file again"
    else
      file_written "$game_file" "the saved game"
      key alt+f c
      closed() { local n; n=$(yellow mark-closed); shown_saw="$n yellow pixels on the board"; [ "$n" -le 20 ]; }
      shown mark-closed "the board without the mark after File > Close" closed
      open_marked mark-opened
      marked_like mark-opened mark-resized &&
        pass "the game saved on this turn, closed and opened again shows the mark" ||
        fail "closed and opened again the mark is not where it was (mark-closed.png, mark-opened.png)"
    fi
  else
    fail "the opened game shows no mark of the computer's last move (mark-move.png)"
  fi
  stop_tavik
  # The replay of the saved game: the menu bar is one colour from end to end.
  if [ -f "$marked/Games/Classic/marked.gam" ]; then
    mkdir -p "$marked/Logs/Classic"
    cp "$marked/Games/Classic/marked.gam" "$marked/Logs/Classic/marked.log"
    if start_tavik "$marked"; then
      shot mark-before-replay
      status_line mark-before-replay line-before-replay
      autoplay_menu
      if dialog_shown '^Play Game Log$' "Tools > Autoplay Game Log"; then
        key space Return
        window_gone '^Play Game Log$' "Return in the picker with a log selected"
        shown mark-replay "the autoplay controls over the status line" \
          controls_over mark-replay line-replay line-before-replay && pause_replay
        paused_replay mark-replay
        crop mark-replay menu-bar "$win_w" "$menu_h" 0 0
        plain=$(convert "$work/menu-bar.png" -format "%[pixel:p{$((win_w - 3)),$((menu_h / 2))}]" info:)
        marks=$(convert "$work/menu-bar.png" -crop "${win_w}x$((menu_h - 2))+0+1" +repage $(only "$plain" 3) -negate \
          -format '%[fx:int(mean*w*h+0.5)]' info:)
        [ "$marks" -eq 0 ] && pass "during the replay the menu bar is blank ($plain from end to end)" ||
          fail "during the replay $marks pixels of the menu bar differ from its colour $plain (mark-replay.png)"
        key Escape
      fi
      stop_tavik
    fi
  fi
fi

# ---------------------------------------------------------------------------------------------------
# Trays, file names, pickers, the Enhanced board and the installed package

# saturation SHOT X Y SIZE: the mean colour saturation (0..100) of a square piece of a screenshot; a
# greyed tray piece is near 0, a piece in its colours far above.
saturation() {
  convert "$shots/$1.png" -crop "$4x$4+$2+$3" +repage -colorspace HSL -channel G -separate \
    -format '%[fx:int(100*mean+0.5)]' info:
}

# drag_blitz_army: in the setup editor of a Blitz game, the default army of 20 pieces dragged from the
# tray, slot k onto square (k-1)%10+1, (k-1)/10+1 (rows 1 and 2).
drag_blitz_army() {
  local slot x1 y1 x2 y2 tray_left=$((board_left - tray_w - gap))
  for slot in $(seq 1 20); do
    x1=$((win_x + tray_left + 10 + (slot - 1) / 10 * pitch + pitch / 2))
    y1=$((win_y + board_top + 1 + 10 + (slot - 1) % 10 * pitch + pitch / 2))
    square $(((slot - 1) % 10 + 1)) $(((slot - 1) / 10 + 1))
    x2=$((win_x + sq_x + pitch / 2)) y2=$((win_y + sq_y + pitch / 2))
    xdotool mousemove "$x1" "$y1" sleep 0.05 mousedown 1 sleep 0.05 mousemove $((x1 + 6)) "$y1" sleep 0.05 \
      mousemove "$x2" "$y2" sleep 0.05 mousemove $((x2 + 1)) "$y2" sleep 0.05 mouseup 1
  done
  pointer_away
}

# place_blitz_army PREFIX: in the setup editor of a Blitz game, the default army of 20 pieces dragged from
# the tray onto rows 1 and 2, seen greyed in the tray (PREFIX-placed.png), then Done, and No to saving the
# setup.
place_blitz_army() {
  drag_blitz_army
  army_placed() {
    local grey
    grey=$(grey_slots "$1-placed" 20)
    shown_saw="$grey of 20 placed pieces greyed in the tray"
    [ "$grey" -eq 20 ]
  }
  shown "$1-placed" "every placed piece greyed in the tray" army_placed "$1"
  # Done sits in the setup controls, centred on the cover over the computer's rows.
  xdotool mousemove $((win_x + board_left + 10 + board_size / 2 - 107)) $((win_y + board_top + 10 + 3 * pitch + 18)) click 1
  if message_box "Done in the setup controls"; then
    box=$found
    key n  # no, the setup need not be saved
    box_gone "$box" "n (No) in the box after Done"
  fi
}

# grey_slots SHOT COUNT: how many of the user's first COUNT tray slots are drawn greyed (their saturation
# as saturation measures it, all in one go).
grey_slots() {
  local slot x y size=$((pitch - 12)) tray_left=$((board_left - tray_w - gap)) crops=()
  for slot in $(seq 1 "$2"); do
    x=$((tray_left + 10 + (slot - 1) / 10 * pitch + 6))
    y=$((board_top + 1 + 10 + (slot - 1) % 10 * pitch + 6))
    crops+=( \( mpr:saturation -crop "${size}x${size}+$x+$y" +repage \) )
  done
  convert "$shots/$1.png" -colorspace HSL -channel G -separate +channel -write mpr:saturation +delete "${crops[@]}" \
    -format '%[fx:int(100*mean+0.5)]\n' info: | awk '$1 <= 8 {n++} END {print n + 0}'
}

# Blitz with a setup placed by hand: after Done, and after a move, the user's tray shows the pieces
# standing on the board greyed, not as lost.
begin "Blitz tray after a hand-placed setup"
blitz=$(new_folder blitz "Last Mode=Blitz" "[Game Play]" "Level=Beginner" "Time Limit=3")
if want blitztray && learn_your_move && start_tavik "$blitz"; then
  shot blitz-before
  key ctrl+n
  if dialog_shown '^New Game$' "File > New (Ctrl+N)"; then
    key Return  # both setups designed: the user's is placed by hand
    window_gone '^New Game$' "Return in the New Game dialog"
    # The setup begins: its controls cover the computer's rows.
    shown blitz-setup "the setup's controls over the board" board_differs blitz-setup blitz-before
    still_window || fail "waited $patience s for the setup to stand still (blitz-setup.png)"
    # The default Blitz army: 20 pieces, dragged from the tray onto rows 1 and 2.
    place_blitz_army blitz
    turn_back blitz-start ||
      fail "waited $patience s for the first turn, the board standing still under \"Your Move\"; saw $turn_saw (blitz-start.png)"
    grey=$(grey_slots blitz-start 20)
    [ "$grey" -eq 20 ] && pass "the game's first turn shows all 20 pieces on the board greyed in the tray" ||
      fail "$grey of 20 tray pieces greyed after Done; the others show as lost (blitz-start.png)"
    if user_move blitz-move; then
      grey=$(grey_slots blitz-move 20)
      [ "$grey" -ge 19 ] && pass "after a move $grey of 20 tray pieces are greyed" ||
        fail "after a move only $grey of 20 tray pieces are greyed (blitz-move.png)"
    else
      fail "no move could be made in the Blitz game: $move_saw"
    fi
  fi
  stop_tavik
fi

# A corner drag after a setup made in the setup editor: the window's place in its size hints names the
# corner its gravity means at the start, in the setup editor (which holds the window's size by its least
# and largest sizes) and after it, and the drag leaves the frame's top left corner where it was.
begin "corner drag after a setup"
setupdrag=$(new_folder setupdrag "Last Mode=Blitz" "[Game Play]" "Level=Beginner" "Time Limit=3")
if want setupdrag && start_tavik "$setupdrag"; then
  hints_agree && pass "at the start the size hints read $hints_read" ||
    fail "at the start the size hints do not name the corner their gravity means: $hints_read"
  shot setupdrag-before
  key ctrl+n
  if dialog_shown '^New Game$' "File > New (Ctrl+N)"; then
    key Return  # both setups designed: the user's is placed by hand
    window_gone '^New Game$' "Return in the New Game dialog"
    shown setupdrag-setup "the setup's controls over the board" board_differs setupdrag-setup setupdrag-before
    still_window || fail "waited $patience s for the setup to stand still (setupdrag-setup.png)"
    hints_agree && pass "in the setup editor the size hints read $hints_read" ||
      fail "in the setup editor the size hints do not name the corner their gravity means: $hints_read"
    place_blitz_army setupdrag
    turn_back setupdrag-start ||
      fail "waited $patience s for the first turn, the board standing still under \"Your Move\"; saw $turn_saw (setupdrag-start.png)"
    hints_agree && pass "after the setup the size hints read $hints_read" ||
      fail "after the setup the size hints do not name the corner their gravity means: $hints_read"
    # Three drags: one to a 3:2 size, one the window corrects to 3:2 itself (a resize of its own), and one
    # after that.
    n=0
    for drag in "90 60" "60 10" "-45 -30"; do
      n=$((n + 1))
      frame_of "$wid"
      corner="$((f_x - f_left)),$((f_y - f_top))" size="${f_w}x${f_h}"
      corner_drag $drag
      still_window "$wid" setupdrag-dragged$n || fail "waited $patience s for the window to stand still after corner drag $n"
      frame_of "$wid"
      [ "$((f_x - f_left)),$((f_y - f_top))" = "$corner" ] && [ "${f_w}x${f_h}" != "$size" ] &&
        pass "corner drag $n made the window ${f_w}x${f_h} from $size, its frame's corner staying at $corner" ||
        fail "after corner drag $n the frame's corner is at $((f_x - f_left)),$((f_y - f_top)), was $corner; ${f_w}x${f_h}, was $size (setupdrag-dragged$n.png)"
      hints_agree && pass "after corner drag $n the size hints read $hints_read" ||
        fail "after corner drag $n the size hints do not name the corner their gravity means: $hints_read"
    done
  fi
  stop_tavik
fi

# Save and Save As with the extension typed: the file has it once, and Open lists the names without it.
# The first turn is known by the learnt "Your Move" banner: when the computer starts, the board also
# stands still while he searches, and File > Save is off until his move is made.
begin "typed extension"
named=$(new_folder named "[Game Play]" "Level=Beginner" "Time Limit=3")
if want extension && learn_your_move && start_tavik "$named" && new_game_random; then
  turn_back named-start ||
    fail "waited $patience s for the first turn, the board standing still; saw $turn_saw (named-start.png)"
  games="$named/Games/Classic"
  key ctrl+s
  if dialog_shown '^Save Game$' "File > Save (Ctrl+S)"; then
    xdotool type --delay 5 "lower.gam"
    key Return
    window_gone '^Save Game$' "Return in the Save Game dialog"
    file_written "$games/lower.gam" "the game saved as \"lower.gam\""
    key alt+f a
    if dialog_shown '^Save Game$' "File > Save As"; then
      xdotool type --delay 5 "UPPER.GAM"
      key Return
      window_gone '^Save Game$' "Return in the Save Game dialog"
      file_written "$games/UPPER.GAM" "the game saved as \"UPPER.GAM\""
    fi
    listed=$(cd "$games" 2>/dev/null && ls | tr '\n' ' ')
    if [ -f "$games/lower.gam" ] && [ -f "$games/UPPER.GAM" ] && [ ! -e "$games/lower.gam.gam" ] && [ ! -e "$games/UPPER.GAM.gam" ]; then
      pass "\"lower.gam\" and \"UPPER.GAM\" are saved under those names ($listed)"
    else
      fail "typed names saved as: $listed"
    fi
    key ctrl+o
    if dialog_shown '^Open Game$' "File > Open (Ctrl+O)"; then
      still_window "$found" extension-open || fail "waited $patience s for the Open Game dialog to stand still (extension-open.png)"
      key Escape
      window_gone '^Open Game$' "Escape in the Open Game dialog"
    fi
  fi
  stop_tavik
fi

# A save that fails (a folder has taken the game's name) is told in an error box, its path on one line.
begin "failed save"
if want failedsave && [ -d "$named" ] && start_tavik "$named"; then
  # A long name: the path is wider than the 500 pixels at which a message box wraps its text.
  blocked="blocked-by-a-folder-of-the-same-name"
  mkdir -p "$named/Games/Classic/$blocked.gam"
  key ctrl+o
  if dialog_shown '^Open Game$' "File > Open (Ctrl+O)"; then
    key Return
    window_gone '^Open Game$' "Return in the Open Game dialog"
    turn_back failed-opened ||
      fail "waited $patience s for the opened game, the board standing still; saw $turn_saw (failed-opened.png)"
    key alt+f a
    if dialog_shown '^Save Game$' "File > Save As"; then
      xdotool type --delay 5 "$blocked"
      key Return
      # The name is taken: the question whether to overwrite it (the folder of that name), yes.
      if message_box "Return in the Save Game dialog with a taken name"; then
        question=$found
        key y
        if message_box "y (Yes) in the question whether to overwrite" "$question"; then
          box=$found
          still_window "$box" failed-save || fail "waited $patience s for the error box to stand still (failed-save.png)"
          # The error icon: a red disc at the box's left.
          red=$(convert "$shots/failed-save.png" -crop 70x70+0+0 +repage -fx 'r > 0.6 && g < 0.3 && b < 0.3 ? 1 : 0' \
            -format '%[fx:int(mean*w*h+0.5)]' info:)
          box_w=$(xwininfo -id "$box" | awk '/^ *Width/{print $NF}')
          [ "$red" -ge 200 ] && pass "the failure is shown with the error icon ($red red pixels)" ||
            fail "the failure box has no error icon (failed-save.png)"
          # Kept whole, the path widens the box beyond the width at which it would have been broken up.
          [ "$box_w" -gt 540 ] && pass "the failure box widens to $box_w pixels for the path" ||
            fail "the failure box is $box_w pixels wide: the path was broken up (failed-save.png)"
          close_only "$box" && pass "the failure box is a dialog over the main window with close, not resized nor maximised" ||
            fail "the failure box is framed otherwise: $close_saw"
          key Return
          box_gone "$box" "Return in the failure box"
        fi
      fi
    fi
  fi
  # The library's own report of a failed save (the games folder gone while the dialog was open) names the
  # path bare: a long name with blanks stays on one line there too, the box widening for it.
  spaced="a long name with blanks that the box keeps on one line"
  key alt+f a
  if dialog_shown '^Save Game$' "File > Save As"; then
    xdotool type --delay 5 "$spaced"
    mv "$named/Games/Classic" "$named/Games/Classic.aside"
    key Return
    if message_box "Return in the Save Game dialog with the games folder gone"; then
      box=$found
      still_window "$box" failed-save-library || fail "waited $patience s for the library's failure box to stand still (failed-save-library.png)"
      box_w=$(xwininfo -id "$box" | awk '/^ *Width/{print $NF}')
      [ "$box_w" -gt 540 ] && pass "the library's failure box widens to $box_w pixels for the path with blanks" ||
        fail "the library's failure box is $box_w pixels wide: the path was broken up (failed-save-library.png)"
      key Return
      box_gone "$box" "Return in the library's failure box"
    fi
    mv "$named/Games/Classic.aside" "$named/Games/Classic"
  fi
  stop_tavik
fi

# highlighted SHOT: the pixels of a picker's screenshot in the selection colour.
highlighted() {
  convert "$shots/$1.png" $(only 'rgb(48,140,198)' 12) -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The pickers with one file: it stands selected, and OK (Return) takes it without a word.
begin "pickers with one file"
if want pickers && [ -f "$named/Games/Classic/lower.gam" ]; then
  picks=$(new_folder picks "[Game Play]" "Level=Beginner" "Time Limit=3")
  mkdir -p "$picks/Games/Classic" "$picks/Logs/Classic"
  cp "$named/Games/Classic/lower.gam" "$picks/Games/Classic/only.gam"
  cp "$named/Games/Classic/lower.gam" "$picks/Logs/Classic/only.log"
  for picker in "Open Game" "Play Game Log"; do
    start_tavik "$picks" || break
    name=picker-${picker// /-}
    shot "$name-before"
    status_line "$name-before" picker-line-before
    if [ "$picker" = "Open Game" ]; then key ctrl+o; else autoplay_menu; fi
    if dialog_shown "^$picker\$" "$picker"; then
      still_window "$found" "$name" || fail "$picker: waited $patience s for the picker to stand still ($name.png)"
      lit_pixels=$(highlighted "$name")
      [ "$lit_pixels" -ge 300 ] && pass "$picker: the one file is selected ($lit_pixels pixels highlighted)" ||
        fail "$picker: the one file is not selected ($name.png)"
      key Return
      if window_gone "^$picker\$" "$picker: Return"; then
        # What the file started: the opened game standing still, or the replay's controls.
        if [ "$picker" = "Open Game" ]; then
          turn_back "$name-taken" || fail "$picker: waited $patience s for the opened game to stand still; saw $turn_saw ($name-taken.png)"
        else
          replay_shown() {
            status_line "$name-taken" picker-line-after
            local changed
            changed=$(differing picker-line-before picker-line-after)
            shown_saw="$changed pixels of the status line changed"
            [ "$changed" -ge 200 ]
          }
          shown "$name-taken" "the replay's controls over the status line" replay_shown
        fi
        if [ -n "$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -v "^$wid\$")" ]; then
          fail "$picker: Return took the file with a word ($name-taken.png)"
        else
          pass "$picker: Return took the file"
        fi
      fi
    fi
    stop_tavik
  done
fi

# Enhanced: the three power squares are drawn stones inside a frame of the grid colour, not flat blocks.
begin "power squares"
powered=$(new_folder powered "Last Mode=Enhanced")
if want powersquares && start_tavik "$powered"; then
  columns=11
  measure
  shot power-squares
  for c in 1 6 11; do
    square "$c" 6
    read -r red green spread < <(convert "$shots/power-squares.png" \
      -crop "$((pitch - 16))x$((pitch - 16))+$((sq_x + 8))+$((sq_y + 8))" +repage \
      -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(1000*standard_deviation)]\n' info:)
    frame=$(convert "$shots/power-squares.png" -format "%[pixel:p{$((sq_x + 2)),$((sq_y + pitch / 2))}]" info:)
    if [ "$red" -gt "$green" ] && [ "$spread" -ge 60 ]; then
      pass "power square $c,6 is a drawn stone (mean red $red, green $green, spread $spread), frame $frame"
    else
      fail "power square $c,6 looks flat or like grass (mean red $red, green $green, spread $spread; power-squares.png)"
    fi
  done
  columns=10
  stop_tavik
fi

# ---------------------------------------------------------------------------------------------------
# The trays after a long Scout attack, one Tavik on one data folder, and the end from outside

# side_of SHOT C R: "t" where a piece of Tavik's stands on the square, "u" where one of the user's does,
# "-" where none does: Tavik's pieces are red, the user's blue, the board's squares neither.
side_of() {
  square "$2" "$3"
  convert "$shots/$1.png" -crop "$((pitch - 16))x$((pitch - 16))+$((sq_x + 8))+$((sq_y + 8))" +repage \
    -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info: | awk "$side_rule"
}
side_rule='{ if ($1 > 1.6 * $2 && $1 > 1.6 * $3) print "t"; else if ($3 > 1.4 * $1 && $3 > $2) print "u"; else print "-" }'

# pieces_on SHOT: the number of Tavik's and of the user's pieces on the board (lakes left out), as p_t
# and p_u. The board is shrunk to one pixel a square, the mean of the square.
pieces_on() {
  local sides
  sides=$(convert "$shots/$1.png" -crop "$((columns * pitch))x$((columns * pitch))+$((board_left + 10))+$((board_top + 10))" \
    +repage -scale "${columns}x${columns}!" -depth 8 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 { c = $1 + 1; r = 10 - $2; lake = (r == 5 || r == 6) && (c == 3 || c == 4 || c == 7 || c == 8)
      if (lake) next; print $3, $4, $5 }' | awk "$side_rule")
  p_t=$(grep -c '^t$' <<<"$sides")
  p_u=$(grep -c '^u$' <<<"$sides")
}

# lit_slots SHOT LEFT COUNT: how many of a tray's first COUNT slots are drawn in their colours, not
# greyed (the pieces gone from the board); LEFT is the tray's left edge in the window.
lit_slots() {
  local slot x y n=0
  for slot in $(seq 1 "$3"); do
    x=$(($2 + 10 + (slot - 1) / 10 * pitch + 6))
    y=$((board_top + 1 + 10 + (slot - 1) % 10 * pitch + 6))
    [ "$(saturation "$1" "$x" "$y" $((pitch - 12)))" -gt 8 ] && n=$((n + 1))
  done
  echo "$n"
}

# trays_match SHOT WHEN: both trays of a 20-piece Blitz game light exactly the pieces gone from the board.
trays_match() {
  local lit_t lit_u
  pieces_on "$1"
  lit_t=$(lit_slots "$1" $((board_left + board_panel + gap)) 20)
  lit_u=$(lit_slots "$1" $((board_left - tray_w - gap)) 20)
  if [ "$lit_t" -eq $((20 - p_t)) ] && [ "$lit_u" -eq $((20 - p_u)) ]; then
    pass "$2: Tavik has $p_t pieces on the board and $lit_t lit in his tray, the user $p_u and $lit_u"
  else
    fail "$2: Tavik has $p_t pieces on the board but $lit_t lit of 20, the user $p_u but $lit_u lit ($1.png)"
  fi
}

# A long Scout attack in a Blitz game: the user's Scout runs up a free column onto the first of Tavik's
# pieces. Both trays light the pieces gone, after the attack, after Undo and after Redo.
begin "Blitz trays after a long Scout attack"
scouts=$(new_folder scouts "Last Mode=Blitz" "[Game Play]" "Level=Beginner" "Time Limit=3" "[Special Moves]" \
  "Nine Attacks=Enabled")
if want scouttray && learn_your_move && start_tavik "$scouts"; then
  key ctrl+n
  if [ -z "$(wait_window '^New Game$')" ]; then
    fail "File > New (Ctrl+N) opened no dialog"
  else
    key Return  # both setups designed: the user's is placed by hand, slot k on square (k-1)%10+1, (k-1)/10+1
    sleep 1.2
    drag_blitz_army
    xdotool mousemove $((win_x + board_left + 10 + board_size / 2 - 107)) $((win_y + board_top + 10 + 3 * pitch + 18)) click 1
    sleep 0.6
    key n  # Done, and the setup need not be saved
    sleep 1
    settle scouts-start 30 || true
    # The Blitz army's Scouts stand on row 2, columns 6 to 9; columns 6 and 9 run clear of the lakes.
    # Tavik's designed setups keep the Flag on row 9 or 10: a piece of rows 5 to 8 is the target, so
    # that the game goes on after the attack; the back rows only when neither column offers one.
    target="" far=""
    for c in 9 6; do
      for r in $(seq 3 10); do
        s=$(side_of scouts-start "$c" "$r")
        [ "$s" = "-" ] && continue
        if [ "$s" = "t" ] && [ "$r" -ge 5 ]; then
          [ "$r" -le 8 ] && target="$c $r"
          [ -z "$far" ] && far="$c $r"
        fi
        break
      done
      [ -n "$target" ] && break
    done
    target=${target:-$far}
    if [ -z "$target" ]; then
      fail "no free column for a Scout's run onto Tavik's pieces (scouts-start.png)"
    else
      read -r c r <<<"$target"
      drag "$c" 2 "$c" "$r"
      sleep 0.5
      turn_back scouts-attack 40 4 || true
      if [ "$(xdotool search --all --onlyvisible --pid "$tavik_pid" --name '.' 2>/dev/null | wc -l)" -gt 1 ]; then
        # A window beside the board: the game has ended, the Scout took the Flag of a back row.
        echo "note: Blitz trays after a long Scout attack: the run onto $c,$r ended the game (scouts-attack.png); the trays are judged offscreen this time"
      else
        trays_match scouts-attack "after the Scout's run from $c,2 onto $c,$r"
        key ctrl+z
        sleep 0.5
        settle scouts-undo 30 || true
        trays_match scouts-undo "after Undo"
        key ctrl+y
        sleep 0.5
        turn_back scouts-redo 30 4 || true
        trays_match scouts-redo "after Redo"
      fi
    fi
  fi
  stop_tavik
fi

# A second start on a data folder in use says so and ends, without touching the folder; another data
# folder starts beside it.
begin "second start"
shared=$(new_folder shared "[Game Play]" "Level=Beginner" "Time Limit=3")
if want secondstart && start_tavik "$shared"; then
  first_wid=$wid
  before=$(cd "$shared" && find . -type f ! -name Tavik.lock -exec md5sum {} + | sort | md5sum)
  QT_QPA_PLATFORM=xcb TAVIK_DATA_DIR="$shared" "$program" >>"$work/tavik.log" 2>&1 &
  other_pid=$!
  box=""
  for _ in $(seq 100); do
    box=$(xdotool search --all --onlyvisible --pid "$other_pid" --name '^Tavik$' 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    fail "the second start showed nothing"
  else
    sleep 0.5
    import -window "$box" "$shots/second-start.png"
    geometry "$box" b
    [ "$b_w" -lt 700 ] && pass "the second start shows a box of ${b_w}x${b_h} (second-start.png), no second board" ||
      fail "the second start opened a window of ${b_w}x${b_h} (second-start.png)"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    key Return
  fi
  ended=""
  for _ in $(seq 50); do kill -0 "$other_pid" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
  if [ -n "$ended" ]; then
    wait "$other_pid"
    status=$?
    [ "$status" -eq 1 ] && pass "the second start ends (status $status) once its box is answered" ||
      fail "the second start ended with status $status"
  else
    fail "the second start is still running after its box"
    kill "$other_pid" 2>/dev/null
  fi
  other_pid=""
  after=$(cd "$shared" && find . -type f ! -name Tavik.lock -exec md5sum {} + | sort | md5sum)
  [ "$before" = "$after" ] && pass "the folder's files are as the first Tavik left them" ||
    fail "the second start changed files of the folder in use"
  kill -0 "$tavik_pid" 2>/dev/null && [ -n "$(xdotool search --all --onlyvisible --pid "$tavik_pid" --name '^Tavik$' 2>/dev/null)" ] &&
    pass "the first Tavik runs on" || fail "the first Tavik is gone"
  # Another data folder may run beside it.
  beside=$(new_folder beside)
  QT_QPA_PLATFORM=xcb TAVIK_DATA_DIR="$beside" "$program" >>"$work/tavik.log" 2>&1 &
  other_pid=$!
  other=""
  for _ in $(seq 100); do
    other=$(xdotool search --all --onlyvisible --pid "$other_pid" --name '^Tavik$' 2>/dev/null | head -1)
    [ -n "$other" ] && break
    sleep 0.1
  done
  if [ -n "$other" ]; then
    geometry "$other" o
    sleep 0.5
    import -window "$other" "$shots/second-folder.png"
    [ "$o_w" -ge 700 ] && pass "a Tavik on another data folder opens its own ${o_w}x${o_h} window beside it" ||
      fail "a Tavik on another data folder opened only a ${o_w}x${o_h} window (second-folder.png)"
  else
    fail "a Tavik on another data folder did not start"
  fi
  kill "$other_pid" 2>/dev/null
  wait "$other_pid" 2>/dev/null
  other_pid=""
  wid=$first_wid
  stop_tavik
fi

# The end from outside: a logout's SIGTERM closes a game in play as File > Exit does, its move file
# removed; one killed outright leaves its move file, which the next start removes.
begin "signals"
ended_game=$(new_folder ended "[Game Play]" "Level=Beginner" "Time Limit=3")
if want signals && learn_your_move; then
  for how in TERM KILL; do
    start_tavik "$ended_game" || break
    key ctrl+n
    wait_window '^New Game$' >/dev/null
    key Tab Down Return
    sleep 1
    settle "signal-$how-start" || true
    user_move "signal-$how-move" || true
    if [ ! -f "$ended_game/TavikAI.tmp" ]; then
      fail "SIG$how: the game in play has no move file ($ended_game)"
      stop_tavik
      continue
    fi
    kill -s "$how" "$tavik_pid"
    wait "$tavik_pid"
    status=$?
    tavik_pid=""
    if [ "$how" = TERM ]; then
      [ "$status" -eq 0 ] && [ ! -e "$ended_game/TavikAI.tmp" ] && grep -q '^First Launch=Disabled' "$ended_game/Tavik.ini" &&
        pass "SIGTERM closes the game as File > Exit does: status 0, the move file gone, Tavik.ini whole" ||
        fail "SIGTERM: status $status, move file $(ls "$ended_game/TavikAI.tmp" 2>/dev/null || echo gone)"
    else
      [ -f "$ended_game/TavikAI.tmp" ] || fail "SIGKILL: no move file was left behind to remove"
      start_tavik "$ended_game" || break
      shot signal-restart
      [ ! -e "$ended_game/TavikAI.tmp" ] && pass "the move file a killed Tavik left behind is gone at the next start" ||
        fail "the move file a killed Tavik left behind is still there after the next start"
      stop_tavik
    fi
  done
fi

# Every way out while the computer searches (Expert, with its time limit of 30 s): the close button,
# Alt+F4, File > Exit by its keys (Alt+F, X) and by the menu's arrows (Alt+F, Up, Return), and a logout's
# SIGTERM. Each is told on the status line at once (the search's progress bar carries the text), the
# window stays while the search runs, and the save question comes once the computer's move is on the
# board (the move counter on); Yes saves the game over the one opened, and the program ends. SIGTERM
# ends it, without a question, once the search is over.
begin "ways out during the search"
# closing_told [SHOT]: the middle of the status line carries text (the progress bar alone is no text);
# shown_saw says how wide the text found there is. Without SHOT, shown's last shot.
closing_told() {
  ink "${1:-$shown_shot}" $((board_panel - 40)) 14 $((status_left + (status_w - board_panel) / 2 + 20)) $((status_top + 4))
  shown_saw="text ${i_w} pixels wide in the middle of the status line"
  [ "$i_w" -ge 60 ]
}
# counted_on SHOT BEFORE: the move counter on the status line changed between the two shots (the
# computer's move is in); shown_saw says by how many pixels.
counted_on() {
  local panel="$((tray_w / 2 - 8))x16+$((status_left + 4))+$((status_top + 3))" changed
  changed=$(files_differ "$shots/$1.png[$panel]" "$shots/$2.png[$panel]")
  shown_saw="$changed pixels of the move counter changed"
  [ "$changed" -gt 10 ]
}
# press_close_button: a click on the frame's close button, the last at the right end of the title bar.
press_close_button() {
  local extents left right top
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top _ <<<"$extents"
  xdotool mousemove $((win_x + win_w + right - top / 2)) $((win_y - top / 2)) click 1
}
# The computer's answer is held back by a preloaded shim until the case has seen the close told (the
# file $hold gone), so that every way out is asked during the search on any machine.
hold_shim="$work/holdsearch.so"
hold="$work/hold-search"
want_exits() { want exits || want exits-button || want exits-altf4 || want exits-keys || want exits-menu || want exits-term; }
if want_exits && ! cc -shared -fPIC -O1 -o "$hold_shim" "$(dirname "$0")/holdsearch.c" -ldl 2>"$work/holdsearch.log"; then
  fail "the search-holding shim did not build: $(tr '\n' ' ' <"$work/holdsearch.log")"
fi
# told_or_asked: the close told on the status line, or a box over the window (the save question that a
# close asked once the computer's move was already in brings at once).
told_or_asked() {
  closing_told && return 0
  [ -n "$(xdotool search --onlyvisible --name '^Tavik$' 2>/dev/null | grep -v -x -e "$wid" | head -1)" ]
}
# way_out WAY: one start of the program left by WAY during the computer's search; 2 when the computer's
# move came in before the close could be asked.
way_out() {
  local way=$1
  exits=$(new_folder "exits-$way" "[Game Play]" "Level=Expert" "Time Limit=30")
  mkdir -p "$exits/Games/Classic"
  cp "$(dirname "$0")/your-turn.gam" "$exits/Games/Classic/exits.gam"
  touch "$hold"
  tavik_env=(LD_PRELOAD="$hold_shim" TAVIK_HOLD_SEARCH="$hold")
  start_tavik "$exits" || { tavik_env=(); return 0; }
  tavik_env=()
  key ctrl+o
  dialog_shown '^Open Game$' "File > Open (Ctrl+O)" || { stop_tavik; return 0; }
  key space Return
  window_gone '^Open Game$' "Return in the Open Game dialog"
  turn_back "exits-$way-open" || fail "$way: waited $patience s for the opened game's turn; saw $turn_saw (exits-$way-open.png)"
  # The user's move: the first front piece that leaves its square; the search starts with it.
  moved=""
  users=" $(users_pieces "exits-$way-open") "
  for at in 1,4 2,4 5,4 6,4 9,4 10,4 3,4 4,4 7,4 8,4; do
    c=${at%,*} r=${at#*,}
    [[ "$users" == *" $c,$r "* ]] && [[ "$users" != *" $c,$((r + 1)) "* ]] || continue
    square "$c" "$r"
    crop "exits-$way-open" from-before "$pitch" "$pitch" "$sq_x" "$sq_y"
    drag "$c" "$r" "$c" $((r + 1))
    left_square "exits-$way-moved" "$c" "$r" && { moved="$c,$r"; break; }
  done
  if [ -z "$moved" ]; then
    fail "$way: no front piece left its square (exits-$way-moved.png)"
    stop_tavik
    return 0
  fi
  closing_told "exits-$way-moved" && fail "$way: the status line told of a close before one was asked ($shown_saw, exits-$way-moved.png)"
  saved_before=$(md5sum <"$exits/Games/Classic/exits.gam")
  case $way in
    button) press_close_button ;;
    altf4) key alt+F4 ;;
    keys) key alt+f; sleep 0.3; key x ;;
    menu) key alt+f; sleep 0.3; key Up Return ;;
    term) kill -s TERM "$tavik_pid" ;;
  esac
  pointer_away
  if [ "$way" = term ]; then
    # The quit ends the program as soon as the search is over: the shots taken until then are kept, and
    # the notice is looked for in them (the offscreen tests hold the search to check it). A shot of a
    # window that goes meanwhile can wait for ever: it is given ten seconds.
    limit=$((SECONDS + patience)) told="" i=0
    while kill -0 "$tavik_pid" 2>/dev/null && [ $SECONDS -lt $limit ]; do
      i=$((i + 1))
      timeout 10 import -window "$wid" "$shots/exits-term-told-$i.png" 2>/dev/null || break
      [ -z "$told" ] && closing_told "exits-term-told-$i" && told="exits-term-told-$i.png"
      [ -n "$told" ] && rm -f "$hold"
      sleep 0.1
    done
    wait "$tavik_pid"
    status=$?
    tavik_pid=""
    [ "$status" -eq 0 ] && pass "$way: the program ends (status 0) after the search${told:+, the close told in $told}" ||
      fail "$way: status $status"
    return 0
  fi
  # A busy machine may bring the computer's move in before the close is asked: the save question then
  # comes at once, with nothing to wait for. That start proves nothing and is made again.
  if ! shown "exits-$way-told" "the close told on the status line while the computer searches" told_or_asked; then
    rm -f "$hold"
  elif ! closing_told "exits-$way-told"; then
    # Its question open, the program is ended from outside.
    kill -KILL "$tavik_pid" 2>/dev/null
    wait "$tavik_pid" 2>/dev/null
    tavik_pid=""
    return 2
  else
    pass "$way: the close is told on the status line at once (exits-$way-told.png)"
  fi
  # The window stays while the answer is held; then the answer comes.
  sleep 1
  kill -0 "$tavik_pid" 2>/dev/null && [ -n "$(xdotool search --onlyvisible --pid "$tavik_pid" --name '^Tavik$' 2>/dev/null)" ] &&
    pass "$way: the window stays while the computer searches" || fail "$way: the window went during the search"
  rm -f "$hold"
  if message_box "$way: the save question after the computer's move"; then
    box=$found
    import -window root "$shots/exits-$way-question.png"
    shot "exits-$way-asked"
    counted_on "exits-$way-asked" "exits-$way-told" &&
      pass "$way: the save question comes once the computer's move is in, the move counter on (exits-$way-question.png)" ||
      fail "$way: the save question came before the computer's move ($shown_saw; exits-$way-question.png)"
    key y
    box_gone "$box" "$way: Yes to the save question"
    limit=$((SECONDS + patience))
    while kill -0 "$tavik_pid" 2>/dev/null && [ $SECONDS -lt $limit ]; do sleep 0.1; done
    if kill -0 "$tavik_pid" 2>/dev/null; then
      fail "$way: the program still runs $patience s after the save question"
      stop_tavik
    else
      wait "$tavik_pid"
      status=$?
      tavik_pid=""
      [ "$status" -eq 0 ] && [ "$(md5sum <"$exits/Games/Classic/exits.gam")" != "$saved_before" ] &&
        pass "$way: Yes saves the game over exits.gam and the program ends (status 0)" ||
        fail "$way: status $status, exits.gam $( [ "$(md5sum <"$exits/Games/Classic/exits.gam")" = "$saved_before" ] && echo unchanged || echo saved)"
    fi
  else
    stop_tavik
  fi
}
# Each way is a case of its own (exits-button, ...), so that the groups run them side by side; "exits"
# names all five.
for way in button altf4 keys menu term; do
  { want exits || want "exits-$way"; } && learn_your_move || continue
  for attempt in 1 2 3; do
    outcome=0
    way_out "$way" || outcome=$?
    [ "$outcome" -eq 2 ] || break
    [ "$attempt" -lt 3 ] && echo "      ($way: the computer's move came in before the close was asked; started again)" ||
      fail "$way: three starts in a row, the computer's move came in before the close was asked"
  done
done

# The Debian package made by cpack: unpacked into a scratch root, its program starts with its own
# library and data, without LD_LIBRARY_PATH.
begin "package"
deb=$(ls "$(dirname "$program")"/../tavik_*.deb 2>/dev/null | head -1)
if want package && [ -z "$deb" ]; then
  if [ -n "$group" ]; then
    echo "      (no package beside the program: not tried)"
  else
    fail "no package beside the program: run cpack -G DEB in the build folder"
  fi
elif want package; then
  root="$work/root"
  mkdir -p "$root"
  dpkg -x "$deb" "$root"
  missing=""
  for f in usr/bin/tavik usr/lib/libTavikAI.so.1 usr/share/applications/tavik.desktop \
           usr/share/metainfo/com.kolbrunn.tavik.metainfo.xml usr/share/icons/hicolor/48x48/apps/tavik.png \
           "usr/share/tavik/Game Boards/Forest/Board_Classic.bmp" usr/share/tavik/Databases/Setups.mdb \
           usr/share/tavik/help/index.html; do
    [ -e "$root/$f" ] || missing="$missing $f"
  done
  [ -z "$missing" ] && pass "the package holds program, library, data, desktop entry, metainfo and icons" ||
    fail "the package lacks:$missing"
  # The listing is read whole first: with pipefail, a grep -q that stops at its match can leave ldd
  # killed by the closed pipe and the test false.
  libraries=$(env -u LD_LIBRARY_PATH ldd "$root/usr/bin/tavik")
  if grep -q "libTavikAI.so.1 => $root/usr/bin/../lib/" <<<"$libraries"; then
    pass "the installed program finds its library beside it"
  else
    fail "the installed program does not find its own library: $(grep TavikAI <<<"$libraries")"
  fi
  installed=$(new_folder installed)
  built_program=$program
  program="$root/usr/bin/tavik"
  if start_tavik "$installed"; then
    shot package-start
    [ -f "$installed/Game Boards/Forest/Board_Classic.bmp" ] && [ -f "$installed/Databases/Setups.mdb" ] &&
      pass "the installed program starts and fills a new data folder from its own data" ||
      fail "the installed program did not copy its defaults (package-start.png)"
    stop_tavik
  fi
  program=$built_program
fi

begin ""
echo "real-window tests: $failures failure(s) in $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
