#!/usr/bin/env bash
# The real game's memory while it plays, under Xvfb with SDL's software
# renderer asked for (the kit then draws the window's own pixels, straight
# into the X11 window: with SDL_FRAMEBUFFER_ACCELERATION=1 SDL would put them
# on the screen through an OpenGL texture, which loads Mesa's software
# OpenGL after all), and what it sends to the sound card: LOAD
# from the title (fixtures/field_save.dat: the party just out on the field
# after the prologue), then a walk on the field with its random battles, all
# with keys sent by xdotool. The mix goes to a file (SDL's disk audio
# driver, paced like a sound card) and is analysed at the end.
#
#   bench/play_memory.sh [build folder] [seconds on the field]
#
# SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION may be set to try other
# renderers (e.g. opengl and 1 for Mesa's software OpenGL).
#
# Prints the peak resident memory (VmHWM) at the title and at the end, and
# for the mix: its length, its loudest sample, how many samples reached full
# scale, and how many of its seconds were silent.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
field_seconds=${2:-60}
probe=$build/bench/libstartup_probe.so
for tool in Xvfb xdotool python3; do
  command -v $tool > /dev/null || { echo "needs $tool" >&2; exit 1; }
done

run=$(mktemp -d /tmp/sulvaneth_play_XXXXXX)
display=:$((100 + $$ % 800))
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2> /dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

cp -r "$build/data" "$run/data"
cp "$(dirname "$0")/fixtures/field_save.dat" "$run/data/save.dat"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
sleep 1

cd "$run"
touch "$run/stderr.txt"
DISPLAY=$display SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software} \
  SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0} \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/mix.raw" \
  LD_PRELOAD="$probe" SULVANETH_T0_NS=$(date +%s%N) "$build/sulvaneth" 2> "$run/stderr.txt" &
game=$!

hwm() { awk '/^VmHWM/ { print $2 }' /proc/$game/status; }
key() { DISPLAY=$display xdotool keydown "$1"; sleep "${2:-0.08}"; DISPLAY=$display xdotool keyup "$1"; }

for ((i = 0; i < 300; i++)); do  # the title menu
  grep -q '^startup-probe:' "$run/stderr.txt" && break
  sleep 0.1
done
grep '^startup-probe:' "$run/stderr.txt" || { echo "no title menu" >&2; cat "$run/stderr.txt" >&2; exit 1; }
echo "peak RSS at the title: $(hwm) kB"

key z  # LOAD
sleep 2
echo "peak RSS on the field: $(hwm) kB"

end=$((SECONDS + field_seconds))
while ((SECONDS < end)); do  # walking, and fighting what comes
  for dir in Left Up Right Down; do
    key "$dir" 1.2
    key z
  done
done
echo "peak RSS after ${field_seconds} s on the field: $(hwm) kB"
kill "$game"
wait "$game" 2> /dev/null || true
game=

python3 - "$run/mix.raw" <<'EOF'
import array, sys
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
n = len(samples)
second = 44100 * 2
silent = sum(1 for s in range(0, n, second) if max(map(abs, samples[s:s + second]), default=0) < 64)
full = sum(1 for v in samples if v >= 32767 or v <= -32767)
print(f"mix: {n / second:.1f} s, loudest sample {max(map(abs, samples), default=0)}, "
      f"{full} samples at full scale, {silent} silent seconds")
EOF
