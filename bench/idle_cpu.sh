#!/usr/bin/env bash
# What the game costs while the player does nothing, and how fast it ends.
#
# Runs the built game under Xvfb (the default renderer, no sound device) and
# prints the CPU use of the whole process (every thread, in % of one core)
# while it rests at the title menu, on the field and at a battle's command
# menu; then how long the program takes to end after a close request
# (SIGTERM, as the window's close box) at the title, in the prologue, on the
# field and in a battle.
#
# The game runs in a scratch folder whose ./data/ links to the built data
# and holds a save of its own (the party on the forest road, one step from a
# random battle), so the build folder's own save is never touched.
#
# Usage: bench/idle_cpu.sh [build folder, default ./build] [seconds a place, default 5]
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail

if [[ "${1:-}" == --inside ]]; then
  shift
  build=$1 seconds=$2 work=$3
  # Xvfb's screen is 1280 x 960: the game's picture is shown at twice its size.
  scale=2

  game_pid=
  start_game() {  # saved | new: with the save, or as on a first start
    (cd "$work/$1" && exec "$build/sulvaneth" >>"$work/game.log" 2>&1) &
    game_pid=$!
  }

  # Whether the menu cursor (the yellow diamond) stands in the given column
  # of menu rows, in the game's own coordinates.
  cursor_at() {
    local x=$1 y=$2 rows=$3
    local n
    n=$(import -window root -crop "$((20 * scale))x$((25 * rows * scale))+$((x * scale))+$((y * scale))" \
          -depth 8 txt:- 2>/dev/null | grep -c -E 'srgb\((2[4-5][0-9]),(2[4-5][0-9]),1[0-5][0-9]\)' || true)
    [[ ${n:-0} -gt 20 ]]
  }
  wait_for_cursor() {  # x y rows timeout_s
    local end=$(($(date +%s) + $4))
    until cursor_at "$1" "$2" "$3"; do
      if (($(date +%s) > end)) || ! kill -0 "$game_pid" 2>/dev/null; then return 1; fi
      sleep 0.2
    done
  }
  press() {  # key [held seconds]
    xdotool keydown "$1"
    sleep "${2:-0.2}"
    xdotool keyup "$1"
  }

  # CPU time (utime + stime of every thread) in clock ticks.
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
  now_ns() { date +%s%N; }
  measure() {  # label
    local t0 c0 t1 c1
    t0=$(now_ns) c0=$(cpu_ticks)
    sleep "$seconds"
    t1=$(now_ns) c1=$(cpu_ticks)
    awk -v l="$1" -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v ns=$((t1 - t0)) \
      'BEGIN { printf "%-22s %6.1f %% of one core\n", l, 100 * c / hz / (ns / 1e9) }'
  }
  # The CPU seconds of this shell's reaped children, from the second line of
  # what times wrote (times itself must run in this shell, not in a $(...)).
  children_cpu() { awk 'NR == 2 { gsub(/[ms]/, " "); print $1 * 60 + $2 + $3 * 60 + $4 }' "$1"; }
  exit_time() {  # label: the wall time from SIGTERM to the end, and the CPU time it took
    local t0 t1 c0 cpu
    c0=$(cpu_ticks)
    times >"$work/times0"
    t0=$(now_ns)
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    t1=$(now_ns)
    times >"$work/times1"
    cpu=$(awk -v a="$(children_cpu "$work/times0")" -v b="$(children_cpu "$work/times1")" \
              -v t="$c0" -v hz="$(getconf CLK_TCK)" 'BEGIN { print b - a - t / hz }')
    awk -v l="$1" -v ns=$((t1 - t0)) -v c="$cpu" \
      'BEGIN { printf "%-22s %6.2f s  (%.2f s of CPU)\n", l, ns / 1e9, c }'
  }
  fail() {
    echo "idle_cpu: $1; the game wrote:" >&2
    tail -n 20 "$work/game.log" >&2
    kill -KILL "$game_pid" 2>/dev/null || true
    exit 1
  }

  echo "idle CPU, whole process, ${seconds} s each:"
  start_game saved
  wait_for_cursor 290 310 1 60 || fail "the title menu did not show"
  sleep 1
  measure "title menu"
  press z  # LOAD
  sleep 2
  measure "field"
  press Right  # one step: the save's encounter countdown runs out
  wait_for_cursor 120 363 4 60 || fail "no battle command menu"
  sleep 1
  measure "battle command menu"
  echo "exit after SIGTERM:"
  exit_time "in a battle"

  start_game saved
  wait_for_cursor 290 310 1 60 || fail "the title menu did not show"
  press z
  sleep 2
  exit_time "on the field"

  # Without a save the cursor stands on START: closing at the title runs
  # through the whole prologue.
  start_game new
  wait_for_cursor 290 335 1 60 || fail "the title menu did not show"
  sleep 0.5
  exit_time "at the title"

  start_game new
  wait_for_cursor 290 335 1 60 || fail "the title menu did not show"
  press z  # START
  sleep 3
  exit_time "in the prologue"
  exit 0
fi

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-5}
[[ -x "$build/sulvaneth" && -d "$build/data" ]] || { echo "idle_cpu: no built game in $build" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/sulvaneth_idle_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/saved/data" "$work/new/data"
for f in "$build"/data/*; do
  [[ $(basename "$f") == save.dat* ]] && continue
  ln -s "$f" "$work/saved/data/"
  ln -s "$f" "$work/new/data/"
done
# The save: map 0, cell (33, 50); the hero alone at level 1; the encounter
# countdown at 0; every story event still to come.
{
  printf '%s\n' 0 33 50
  printf '%s\n' 1 1 52 0 0 200
  for _ in 1 2 3; do printf '%s\n' 0 1 0 0 0 200; done
  for _ in $(seq 300); do echo 0; done
} >"$work/saved/data/save.dat"

xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp -noreset" "$0" --inside "$build" "$seconds" "$work"
