#!/usr/bin/env bash
# desktop_test.sh HOARDWIN LAYOUT_PROBE [GUI_TESTS]
# Hoardwin as a user meets it on a real desktop: an X server of its own (Xvfb, on a free
# display number) with a window manager (openbox), the built program started in a fresh
# folder, and real mouse and key input from xdotool. It checks what only a real display
# shows: what lies under the mouse, what a right press does to a list, what the window
# manager makes of the window, where boxes appear. With GUI_TESTS, the in-process GUI
# tests then run once more on this display, under the real window manager.
# Everything it starts, it stops by process id, so it can run beside other test runs.
set -uo pipefail

hoardwin=$(realpath "$1")
probe=$(realpath "$2")
gui_tests=${3:+$(realpath "$3")}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/hoardwin-desktop-XXXXXX")
pids=()
failures=0

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

say() { printf '%s\n' "$*"; }
fail() {
    say "FAIL: $*"
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: runs the command, counts a failure when it fails.
check() {
    local what=$1
    shift
    if "$@"; then say "ok: $what"; else fail "$what"; fi
}
# wait_for COMMAND...: true once the command succeeds, false after 30 seconds (a busy
# machine under the sanitizers is slow; only a failure waits that long).
wait_for() {
    local deadline=$((SECONDS + 30))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# --- the desktop: Xvfb picks a free display and writes its number to fd 3 ---
for tool in Xvfb openbox xdotool xprop xwininfo dbus-launch /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { say "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done
# A laptop's screen: windows that open must fit on it.
screen_w=1280
screen_h=800
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display" || { say "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
    { say "FAIL: openbox did not start"; cat "$work/openbox.log"; exit 1; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Settings (the window's place) of this run's own, never the user's.
export XDG_CONFIG_HOME="$work/config"
say "desktop on $DISPLAY"

# --- where the controls lie (client coordinates) ---
"$probe" >"$work/layout" 2>/dev/null || { say "FAIL: layout_probe"; exit 1; }
client_top=$(awk '$1 == "CLIENTTOP" { print $2 }' "$work/layout")
row_height=$(awk '$1 == "ROWHEIGHT" { print $2 }' "$work/layout")
# control_point ID [row]: the screen point at a control's centre, or at the centre of a
# list's row, in the main window.
control_point() {
    local x y w h
    read -r x y w h < <(awk -v id="$1" '$1 == "CONTROL" && $2 == id { print $3, $4, $5, $6 }' "$work/layout")
    if [ $# -gt 1 ]; then
        echo "$((origin_x + x + w / 2)) $((origin_y + y + 2 + $2 * row_height + row_height / 2))"
    else
        echo "$((origin_x + x + w / 2)) $((origin_y + y + h / 2))"
    fi
}

# --- windows as the X server sees them ---
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
is_shown() { [ -n "$(window_named "$1")" ]; }
# Shown and active: keys typed now go to it, as they would for a user who waited for it.
in_front() {
    local id
    id=$(window_named "$1")
    [ -n "$id" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ]
}
is_gone() { [ -z "$(window_named "$1")" ]; }
# The id of the window by that name, shown: a search can miss it while another window (a
# tooltip, say) vanishes, so it is looked for again.
shown_window() {
    local id deadline=$((SECONDS + 30))
    until id=$(window_named "$1") && [ -n "$id" ]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
    echo "$id"
}
# Without an id xwininfo would wait for a click on some window: never asked so.
absolute() { xwininfo -id "${1:?no window}" | awk -v key="Absolute upper-left $2:" 'index($0, key) { print $4 }'; }
size_of() { xwininfo -id "${1:?no window}" | awk -v key="$2:" '$1 == key { print $2 }'; }
# Override-redirect windows of the program: its popup menus and tooltips.
# A window that vanishes while it is being looked at (a tooltip hiding) counts as neither.
transients_of_kind() {
    local kind=$1 id info type
    for id in $(xdotool search --onlyvisible --class Hoardwin 2>/dev/null); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q "Override Redirect State: yes" <<<"$info" || continue
        grep -q "Map State: IsViewable" <<<"$info" || continue
        type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        if grep -q _NET_WM_WINDOW_TYPE_TOOLTIP <<<"$type"; then
            [ "$kind" = tooltip ] && echo "$id"
        else
            [ "$kind" = popup ] && echo "$id"
        fi
    done
}
popup_shown() { [ -n "$(transients_of_kind popup)" ]; }
popup_gone() { [ -z "$(transients_of_kind popup)" ]; }
tooltip_shown() { [ -n "$(transients_of_kind tooltip)" ]; }
running() { kill -0 "$1" 2>/dev/null; }
stopped() { ! running "$1"; }

click() { xdotool mousemove --sync $1 click "${2:-1}"; }
# Proof that the program has taken in all input so far: a button's tooltip shows only
# once the program handles the mouse resting over it.
settled() {
    xdotool mousemove --sync $(control_point 1001)
    wait_for tooltip_shown || return 1
    xdotool mousemove --sync "$((origin_x + 200))" "$((origin_y + 160))"
}

# --- the program, in a folder of its own ---
mkdir "$work/data"
cd "$work/data" || exit 1
"$hoardwin" >"$work/hoardwin.log" 2>&1 &
program=$!
pids+=("$program")
main=$(shown_window "Hoardwell 3.0") || { say "FAIL: the main window did not appear"; cat "$work/hoardwin.log"; exit 1; }
viewable() { xwininfo -id "$main" | grep -q "Map State: IsViewable"; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }
framed() { xprop -id "$main" _NET_FRAME_EXTENTS | grep -q =; }
wait_for eval 'viewable && active && framed' || fail "the main window is in sight and active"
origin_x=$(absolute "$main" X)
origin_y=$(absolute "$main" Y)

say "# an ordinary window of the desktop"
properties=$(xprop -id "$main")
check "a normal window" grep -q "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$" <<<"$properties"
check "transient for nothing" bash -c '! grep -q WM_TRANSIENT_FOR <<<"$1"' _ "$properties"
check "not a modal dialog" bash -c '! grep -q _NET_WM_STATE_MODAL <<<"$1"' _ "$properties"
check "the window manager offers minimising" grep -q _NET_WM_ACTION_MINIMIZE <<<"$properties"

say "# buttons answer the mouse and show their tooltips"
check "hovering over Search Item shows its tooltip" settled
click "$(control_point 1010)"
check "a click on About opens the About box" wait_for in_front "About Hoardwin"
xdotool key Return
check "OK closes it" wait_for is_gone "About Hoardwin"

say "# a new account, typed in its dialog, is listed"
click "$(control_point 1002)"
check "New Account opens its dialog" wait_for in_front "Create New Account"
xdotool type --delay 20 "Zed"
xdotool key Return
check "Enter creates the account" wait_for is_gone "Create New Account"
click "$(control_point 1012 0)"
click "$(control_point 1005)"
# New Character opens its dialog only while exactly one listed account is chosen.
check "the account is listed and can be chosen" wait_for in_front "Create New Character"
xdotool type --delay 20 "Bob"
xdotool key Return
wait_for is_gone "Create New Character"
height_without_items=$(size_of "$main" Height)
click "$(control_point 1013 0)"
grown() { [ "$(size_of "$main" Height)" -gt "$height_without_items" ]; }
check "choosing the character brings the item list in sight" wait_for grown
height_with_items=$(size_of "$main" Height)

say "# a right-click keeps the selection"
click "$(control_point 1012 0)" 3
check "a right-click on the chosen account opens a popup" wait_for popup_shown
xdotool key Escape
wait_for popup_gone && settled
check "the character stays chosen (the item list stays in sight)" \
    test "$(size_of "$main" Height)" -eq "$height_with_items"

say "# the keyboard opens the default popup near the top-left corner"
xdotool mousemove --sync "$((origin_x + 300))" "$((origin_y + 300))"
for keys in shift+F10 Menu; do
    wait_for active
    xdotool key "$keys"
    if wait_for popup_shown; then
        popup=$(transients_of_kind popup | head -n 1)
        check "$keys opens it just inside the client area" test \
            "$(absolute "$popup" X),$(absolute "$popup" Y)" = "$((origin_x + 5)),$((origin_y + client_top + 5))"
        xdotool key Escape
        wait_for popup_gone && settled
        check "$keys opens one popup, not two" popup_gone
    else
        fail "$keys opens a popup"
    fi
done

say "# a second copy is refused, centred where its window would be, and touches nothing"
"$hoardwin" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
if wait_for in_front "Multiple Access Prohibited"; then
    box=$(shown_window "Multiple Access Prohibited")
    centre_x=$(($(absolute "$box" X) + $(size_of "$box" Width) / 2))
    centre_y=$(($(absolute "$box" Y) + $(size_of "$box" Height) / 2))
    near() { [ "${1#-}" -le 30 ]; }
    check "the refusal is centred on the screen" near $((centre_x - screen_w / 2))
    check "the refusal is centred on the screen (down)" near $((centre_y - screen_h / 2))
    xdotool key Return
    check "the refused copy ends" wait_for stopped "$second"
    wait "$second"
    check "with exit status 0" test "$?" -eq 0
else
    fail "the refusal appears"
fi
check "the refused copy made no data file" test ! -e vantry.dat.damaged
check "the first copy keeps its lock file" test -e temp.flg

say "# minimise and restore"
xdotool windowminimize "$main"
iconic() { xprop -id "$main" WM_STATE | grep -q "window state: Iconic"; }
normal() { xprop -id "$main" WM_STATE | grep -q "window state: Normal"; }
check "the window minimises" wait_for iconic
xdotool windowactivate "$main" 2>/dev/null
check "and comes back" wait_for normal
check "in sight and active" wait_for eval 'viewable && active'

say "# moved by the user, it is left there"
xdotool windowmove --sync "$main" 130 90
moved() { [ "$(absolute "$main" X)" -ne "$origin_x" ]; }
check "the window moves" wait_for moved
# Under load the window manager may place the frame a moment after the first move is
# seen: the place is read once two looks a little apart agree.
still() {
    local before
    before=$(absolute "$main" X),$(absolute "$main" Y)
    sleep 0.2
    [ "$before" = "$(absolute "$main" X),$(absolute "$main" Y)" ]
}
check "and stays where it was moved" wait_for still
left_x=$(absolute "$main" X)
origin_x=$(absolute "$main" X)
origin_y=$(absolute "$main" Y)
check "and answers the mouse again" settled

say "# All Items opens wholly on the screen"
xdotool key ctrl+l
if wait_for in_front "All Items"; then
    browse=$(shown_window "All Items")
    framed_browse() { xprop -id "$browse" _NET_FRAME_EXTENTS | grep -q =; }
    wait_for framed_browse
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$browse" _NET_FRAME_EXTENTS | tr -d , | awk '{ print $3, $4, $5, $6 }')
    on_screen() {
        local x y
        x=$(absolute "$browse" X)
        y=$(absolute "$browse" Y)
        ((x - frame_left >= 0 && y - frame_top >= 0 &&
            x + $(size_of "$browse" Width) + frame_right <= screen_w &&
            y + $(size_of "$browse" Height) + frame_bottom <= screen_h))
    }
    check "its frame lies on the ${screen_w}x${screen_h} screen" on_screen
    # The screen has room for both: the main window stays in sight, moved aside if need be.
    apart() {
        local bx by mx my
        bx=$(absolute "$browse" X)
        by=$(absolute "$browse" Y)
        mx=$(absolute "$main" X)
        my=$(absolute "$main" Y)
        ((bx >= mx + $(size_of "$main" Width) || mx >= bx + $(size_of "$browse" Width) ||
            by >= my + $(size_of "$main" Height) || my >= by + $(size_of "$browse" Height)))
    }
    check "it leaves the main window in sight" wait_for apart
    xdotool windowactivate --sync "$main" 2>/dev/null
    check "the main window comes back to the front" wait_for active
    left_x=$(absolute "$main" X)
    origin_x=$left_x
    origin_y=$(absolute "$main" Y)
else
    fail "Ctrl+L opens All Items"
fi

say "# Exit asks about the changes and saves on Yes"
click "$(control_point 1011)"
check "Exit asks" wait_for in_front "Data Changed"
xdotool key Return
check "the program ends" wait_for stopped "$program"
wait "$program"
check "with exit status 0" test "$?" -eq 0
check "the new account was saved" grep -q Zed vantry.dat
check "the lock file is gone" test ! -e temp.flg

say "# a data folder named on the command line, and the window where it was left"
"$hoardwin" "$work/new/place" >>"$work/hoardwin.log" 2>&1 &
program=$!
pids+=("$program")
check "the window appears" wait_for is_shown "Hoardwell 3.0"
check "the missing folder is made and worked in" wait_for test -e "$work/new/place/temp.flg"
main=$(shown_window "Hoardwell 3.0")
at_left_place() { [ "$(absolute "$main" X)" -eq "$left_x" ]; }
check "where the last run left it" wait_for at_left_place
first_w=$(size_of "$main" Width)
first_h=$(size_of "$main" Height)
check "the window manager offers resizing" \
    grep -q _NET_WM_ACTION_RESIZE <<<"$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)"
check "no narrower than it opened" \
    grep -q "minimum size: $first_w by" <<<"$(xprop -id "$main" WM_NORMAL_HINTS)"
xdotool windowsize --sync "$main" $((first_w + 120)) "$first_h" 2>/dev/null
wider() { [ "$(size_of "$main" Width)" -eq $((first_w + 120)) ]; }
check "it can be made wider" wait_for wider
xdotool windowactivate --sync "$main" key Escape 2>/dev/null
check "Escape without changes ends it" wait_for stopped "$program"
wait "$program"
check "with exit status 0" test "$?" -eq 0
check "its lock file is gone" test ! -e "$work/new/place/temp.flg"
"$hoardwin" "$work/new/place" >>"$work/hoardwin.log" 2>&1 &
program=$!
pids+=("$program")
check "it starts again" wait_for is_shown "Hoardwell 3.0"
main=$(shown_window "Hoardwell 3.0")
check "as wide as it was left" wait_for wider
xdotool windowactivate --sync "$main" key Escape 2>/dev/null
check "and ends on Escape" wait_for stopped "$program"
wait "$program"

say "# at 1.5 times the size the item list keeps its whole frame"
mkdir "$work/scaled"
cp "$work/data/vantry.dat" "$work/scaled/"
QT_SCALE_FACTOR=1.5 "$probe" >"$work/layout-scaled" 2>/dev/null
scaled_point() { # ID ROW: the screen point at the centre of a list's row, scaled
    local x y w h rows
    read -r x y w h < <(awk -v id="$1" '$1 == "CONTROL" && $2 == id { print $3, $4, $5, $6 }' "$work/layout-scaled")
    rows=$(awk '$1 == "ROWHEIGHT" { print $2 }' "$work/layout-scaled")
    echo "$((scaled_x + (x + w / 2) * 3 / 2)) $((scaled_y + (y + 2 + $2 * rows + rows / 2) * 3 / 2))"
}
# A place and size of its own: the window opens as it does the first time.
XDG_CONFIG_HOME="$work/config-scaled" QT_SCALE_FACTOR=1.5 "$hoardwin" "$work/scaled" \
    >>"$work/hoardwin.log" 2>&1 &
program=$!
pids+=("$program")
check "the window appears" wait_for is_shown "Hoardwell 3.0"
scaled=$(shown_window "Hoardwell 3.0")
wait_for eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$scaled" ]'
scaled_x=$(absolute "$scaled" X)
scaled_y=$(absolute "$scaled" Y)
scaled_height=$(size_of "$scaled" Height)
click "$(scaled_point 1012 0)"
click "$(scaled_point 1013 0)"
scaled_grown() { [ "$(size_of "$scaled" Height)" -gt "$scaled_height" ]; }
check "choosing the character brings the item list in sight" wait_for scaled_grown
sleep 0.5 # the list drawn at its new height
xwd -silent -id "$scaled" >"$work/scaled.xwd"
read -r items_x items_y items_w items_h < <(awk '$1 == "CONTROL" && $2 == 1014 { print $3, $4, $5, $6 }' "$work/layout-scaled")
check "its screenshot shows all four edges of the item list's frame" \
    /usr/bin/python3 "$here/frame_check.py" "$work/scaled.xwd" "$items_x" "$items_y" "$items_w" "$items_h" 1.5
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null

say "# a screen reader finds the window's controls by name and role, and works them"
# A session bus of this run's own and the accessibility bus on it, as a desktop starts them.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
mkdir "$work/a11y"
(cd "$work/a11y" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$hoardwin") >>"$work/hoardwin.log" 2>&1 &
program=$!
pids+=("$program")
check "the window appears" wait_for is_shown "Hoardwell 3.0"
check "AT-SPI: buttons and lists by name and role, New Account pressed, the row read back" \
    /usr/bin/python3 "$here/atspi_check.py" Zed
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null

if [ -n "$gui_tests" ]; then
    say "# the GUI tests under the real window manager"
    # The real pointer rests in a corner, away from their windows: they move the mouse with
    # events of their own, and the real one would otherwise cross their windows as these
    # open and close.
    xdotool mousemove --sync $((screen_w - 1)) $((screen_h - 1))
    check "GUI tests on $DISPLAY" "$gui_tests" --gtest_brief=1
fi

if [ "$failures" -gt 0 ]; then
    say "$failures check(s) failed; the program said:"
    cat "$work/hoardwin.log"
    exit 1
fi
say "all desktop checks passed"
