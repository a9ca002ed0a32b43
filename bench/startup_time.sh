#!/usr/bin/env bash
# The real game's start-up, from exec to the first frame of the title menu,
# on SDL's dummy video driver and dummy audio driver (so that the sounds are
# decoded for a mixer, as when playing). The probe preloaded into the game
# (probe/startup_probe.cpp) leaves out the time spent opening the window's
# renderer, presenting frames and sleeping to the 1/60 s tick (the flip test
# and LoadGameData's 30 timed flips), and ends the game at the title.
#
#   bench/startup_time.sh [build folder] [runs]
#
# Prints each run, then the median and the least of the loading time
# (loading_ms, wall clock) and of the main thread's CPU time (loading_cpu_ms).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-9}
probe=$build/bench/libstartup_probe.so
[ -x "$build/sulvaneth" ] && [ -f "$probe" ] || { echo "build the game and startup_probe first" >&2; exit 1; }

lines=()
cd "$build"
for ((i = 0; i < runs; i++)); do
  line=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SULVANETH_PROBE_EXIT=1 LD_PRELOAD="$probe" \
         SULVANETH_T0_NS=$(date +%s%N) timeout 60 ./sulvaneth 2>&1 | grep '^startup-probe:' || true)
  echo "$line"
  lines+=("$line")
done

summary() {  # field name
  printf '%s\n' "${lines[@]}" | grep -o "$1=[0-9.]*" | cut -d= -f2 | sort -n |
    awk -v name="$1" '{ v[NR] = $1 } END { if (NR) printf "%s: median %.1f, least %.1f (%d runs)\n", name, v[int((NR + 1) / 2)], v[1], NR }'
}
summary exec_to_title_ms
summary loading_ms
summary loading_cpu_ms
summary peak_rss_kb
