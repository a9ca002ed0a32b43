#!/usr/bin/env bash
# How many pictures a second the real game shows while the party walks, and
# what the whole process spends on it: under Xvfb (1280 x 1024, so the
# picture is shown at twice its size) with SDL's software renderer unless
# SDL_RENDER_DRIVER says otherwise, the party is loaded on the field
# (fixtures/field_save.dat, no random battle for 200 steps) and walks to and
# fro in the clearing beside the road, keys held with xdotool.
#
# The probe preloaded into the game (probe/startup_probe.cpp) prints, for
# each second, the frames (each a call of PresentFrame whose picture was on
# the window within its 1/60 s tick: pushed then, or already there) and the
# new pictures pushed to the window; the first and the last second of the
# walk are left out. The two differ by design: a step of one tile takes 12
# frames, and its first frame draws the party where the last frame of the
# step before left it, the same picture, which the kit does not push again.
# Walking at 60 frames a second pushes 55 new pictures a second. The load
# average is printed too: the figures fall on a busy machine.
#
# Usage: bench/walk_presents.sh [build folder, default ./build] [seconds of walking, default 20]
# Needs xvfb-run and xdotool.
set -euo pipefail

if [[ "${1:-}" == --inside ]]; then
  shift
  build=$1 seconds=$2 work=$3
  cd "$work"
  : >"$work/stderr.txt"
  SULVANETH_PROBE_PRESENTS=1 SDL_AUDIODRIVER=dummy LD_PRELOAD="$build/bench/libstartup_probe.so" \
    SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software} "$build/sulvaneth" 2>"$work/stderr.txt" &
  game=$!
  trap 'kill "$game" 2>/dev/null || true' EXIT
  for ((i = 0; i < 300; i++)); do  # the title menu
    grep -q '^startup-probe:' "$work/stderr.txt" && break
    sleep 0.1
  done
  grep -q '^startup-probe:' "$work/stderr.txt" || { echo "walk_presents: no title menu" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
  press z 0.2  # LOAD
  sleep 2
  before=$(grep -c '^present-probe:' "$work/stderr.txt" || true)
  end=$((SECONDS + seconds))
  while ((SECONDS < end)); do  # five tiles left and back
    press Left 0.85
    press Right 0.85
  done
  sleep 0.3
  echo "load average while walking: $(cut -d' ' -f1-3 /proc/loadavg)"
  kill "$game"
  wait "$game" 2>/dev/null || true
  grep '^present-probe:' "$work/stderr.txt" | tail -n +$((before + 2)) | head -n -1 >"$work/seconds.txt"
  # One field of the spans, a second: the median, the least and the mean.
  summary() {
    awk -v field="$1" '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                         print v[field] / v["span_s"] }' "$work/seconds.txt" | sort -n |
      awk '{ v[NR] = $1; s += $1 }
           END { if (NR) printf "%.1f %.1f %.1f %d\n", v[int((NR + 1) / 2)], v[1], s / NR, NR }'
  }
  read -r median least mean n < <(summary frames) || { echo "walk_presents: no whole second of walking" >&2; exit 1; }
  echo "frames a second while walking ($n s; each on the window within its 1/60 s tick): median $median, least $least, mean $mean"
  read -r median least mean n < <(summary presents)
  echo "new pictures pushed to the window a second (a step's first frame repeats the picture before it): median $median, least $least, mean $mean"
  late=$(awk '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "late") s += kv[2] } } END { print s + 0 }' \
         "$work/seconds.txt")
  echo "frames left out as late (their push ended after the next tick began): $late in $n s"
  read -r median least mean n < <(summary cpu_ms)
  awk -v m="$median" -v a="$mean" 'BEGIN { printf "whole process CPU while walking: median %.1f %% of one core, mean %.1f %%\n", m / 10, a / 10 }'
  exit 0
fi

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-20}
[[ -x "$build/sulvaneth" && -d "$build/data" && -f "$build/bench/libstartup_probe.so" ]] ||
  { echo "walk_presents: build the game and startup_probe in $build first" >&2; exit 1; }
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "walk_presents: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/sulvaneth_walk_XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
for f in "$build"/data/*; do
  [[ $(basename "$f") == save.dat* ]] || ln -s "$f" "$work/data/"
done
# The field save, with the encounter countdown (line 28) at its most.
sed '28s/.*/200/' "$here/bench/fixtures/field_save.dat" >"$work/data/save.dat"

echo "renderer asked for: ${SDL_RENDER_DRIVER:-software}"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" --inside "$build" "$seconds" "$work"
