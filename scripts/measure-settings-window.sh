#!/usr/bin/env bash
# measure-settings-window.sh [-r ROUNDS] [-s SECONDS] [CORVANTIS_SETTINGS]: what the settings
# window costs with each of GTK's renderers (GSK_RENDERER=gl and cairo), against the floor: a bare
# GTK 4 window with a 320x240 drawing area, built here from the few lines below, with the same
# renderer. All on one private 1280x720 Xvfb (Mesa's llvmpipe for GL), one after the other,
# ROUNDS times (default 3), the median of each:
#   - resident memory (VmRSS) once the window has shown its first frames;
#   - time to map: from the start of the process until the X server maps its window (the
#     MapNotify that `xev -root` reports, stamped as it arrives);
#   - CPU: user and system time over SECONDS (default 5) after that, as a share of one core.
# Neither window reads the user's settings file (XDG_CONFIG_HOME points at an empty folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=3 seconds=5
while getopts r:s: option; do
  case $option in
    r) rounds=$OPTARG ;;
    s) seconds=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-s SECONDS] [CORVANTIS_SETTINGS]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
window=${1:-$top/build/native/settings_window/corvantis-settings}
[ -x "$window" ] || { echo "no $window: build it first (cmake --build build/native)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
# The last started first: xev's reader before the X server.
cleanup() { local i; for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config

# The floor: a window and a drawing area that paints black, drawn again every 50 ms as the
# preview's frames are, so that its CPU is that of showing frames at the saver's pace.
cat >"$work/floor.c" <<'C'
#include <gtk/gtk.h>
static void draw(GtkDrawingArea *a, cairo_t *cr, int w, int h, gpointer d) {
    (void)a, (void)w, (void)h, (void)d;
    cairo_paint(cr);
}
static gboolean tick(GtkWidget *area, GdkFrameClock *clock, gpointer d) {
    gint64 *next = d;
    const gint64 now = gdk_frame_clock_get_frame_time(clock);
    if (now >= *next) {
        *next = now + 50000;
        gtk_widget_queue_draw(area);
    }
    return G_SOURCE_CONTINUE;
}
static void activate(GtkApplication *app, gpointer d) {
    (void)d;
    GtkWidget *window = gtk_application_window_new(app);
    gtk_window_set_title(GTK_WINDOW(window), "Floor");
    GtkWidget *area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 320, 240);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), draw, NULL, NULL);
    gtk_widget_add_tick_callback(area, tick, g_new0(gint64, 1), g_free);
    gtk_window_set_child(GTK_WINDOW(window), area);
    gtk_window_present(GTK_WINDOW(window));
}
int main(int argc, char **argv) {
    GtkApplication *app = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(activate), NULL);
    return g_application_run(G_APPLICATION(app), argc, argv);
}
C
# shellcheck disable=SC2046
cc -O2 -o "$work/floor" "$work/floor.c" $(pkg-config --cflags --libs gtk4)

numberfile=$work/display
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x720x24 3>"$numberfile" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
[ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$numberfile")"
# Every map on the screen, stamped as xev reports it.
maps=$work/maps
: >"$maps"
xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
  case $line in MapNotify*) echo "$EPOCHREALTIME" >>"$maps" ;; esac
done &
pids+=($!)
sleep 0.5  # xev has selected its events on the root window (it prints nothing until then)

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# measure NAME RENDERER PROGRAM: one round; appends "rss map cpu" to $work/NAME-RENDERER.
measure() {
  local name=$1 renderer=$2 program=$3 before start pid mapped rss t0 t1 c0 c1
  before=$(wc -l <"$maps")
  start=$EPOCHREALTIME
  GSK_RENDERER=$renderer "$program" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do [ "$(wc -l <"$maps")" -gt "$before" ] && break; sleep 0.05; done
  [ "$(wc -l <"$maps")" -gt "$before" ] || { echo "$name ($renderer) mapped no window" >&2; exit 1; }
  mapped=$(sed -n "$((before + 1))p" "$maps")
  sleep 2  # its first frames
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
  t0=$EPOCHREALTIME c0=$(cpu_ticks $pid)
  sleep "$seconds"
  t1=$EPOCHREALTIME c1=$(cpu_ticks $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$rss $(echo "($mapped - $start) * 1000" | bc) $(echo "scale=2; 100 * ($c1 - $c0) / $clock_ticks / ($t1 - $t0)" | bc)" \
    >>"$work/$name-$renderer"
}

for _ in $(seq "$rounds"); do
  for renderer in gl cairo; do
    measure floor $renderer "$work/floor"
    measure window $renderer "$window"
  done
done

column() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
ratio() { if [ "$(echo "$2 == 0" | bc)" = 1 ]; then echo "n/a"; else echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; fi; }
echo "median of $rounds rounds on Xvfb 1280x720 (GL through Mesa's software renderer), CPU over $seconds s"
printf '%-16s %12s %10s %8s\n' "" "resident KiB" "map ms" "CPU %"
for config in floor-gl window-gl floor-cairo window-cairo; do
  printf '%-16s %12s %10.0f %8s\n' "$config" "$(column $config 1)" "$(column $config 2)" "$(column $config 3)"
done
echo "the window against the floor (bare GTK 4 window, 320x240 drawing area) with the same renderer,"
echo "and against the cairo floor:"
printf '%-16s %20s %20s %20s\n' "" "resident" "map" "CPU"
for renderer in gl cairo; do
  row=()
  for c in 1 2 3; do
    w=$(column window-$renderer $c)
    row+=("$(ratio "$w" "$(column floor-$renderer $c)") / $(ratio "$w" "$(column floor-cairo $c)")")
  done
  printf '%-16s %20s %20s %20s\n' "window-$renderer" "${row[@]}"
done
