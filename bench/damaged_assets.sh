#!/usr/bin/env bash
# Every picture, sound effect, theme and music file of the game, damaged one
# at a time in a copy of the build folder: the release game must reach the
# title with that asset missing (one line naming the file, on stderr and in
# AppLog.txt) or end with a clear message, within 2 s of its start, with a
# peak resident memory under 100 MB and under 64 KB on stderr, and it must
# end promptly when sent SIGTERM at any moment.
#
#   bench/damaged_assets.sh [build folder] [options of damaged_assets.py]
#
# e.g. --jobs 12 (runs at once), --cut-step 8 (cut at every 8th byte of the
# first 256 only, for a quicker look), --slots 'map0*,snd0?.wav', --kinds
# 'png-*,ogg-*' (only the kinds whose names match).
#
# Damage kinds, in every slot: missing, empty, a folder, a FIFO, a symlink
# to /dev/zero and to /dev/urandom, header sizes at their limits; and in the
# slot's own file and its other forms (a PNG and a JPEG of each picture, a
# long low-rate MP3 in each sound slot): cut at every byte of the first 256
# and at 25/50/99 %, random flipped bits, 100 MB of junk appended. Each
# picture slot also gets the biggest pictures the loader takes (a PNG
# 4096 x 4096; a BMP, an interlaced PNG and a baseline JPEG of 4096 x 2048;
# a progressive and a multi-scan baseline JPEG of 2048 x 2048 at full
# colour resolution), the progressive and multi-scan baseline JPEGs at the
# side limit 4096 x 4096, and three small files that cost far more to
# decode than they show (a 64 x 64 PNG with 999 text chunks each inflating
# to just under 1 MB; a 64 x 64 PNG whose pixel data runs on for 4 GB of
# zeros; the progressive 2048 x 2048 JPEG with one AC scan repeated 60,000
# times, and with ten million empty comments before its first scan); each
# sound slot a 2-minute and a 10-minute 8 kbit/s MP3, the
# game's theme with a comment header of 15 MB, and the field theme with
# parts added to its Vorbis setup header that ask much of the decoder (an
# unused book of 700,000 entries; 8 and 60 residues of 26^4 classification
# words; 60 of 16^4; 16 books of 65,536 entries; lookups of 1 M values read
# and 16.7 M unpacked; a floor 0 of order 255 and 256 couplings at 96 kHz:
# all refused) or as much as the game takes (one and two books of 65,536
# entries, a residue of 16^4 words, a floor 0 of order 255 and 256 couplings
# at 22 kHz over sound packets padded to 4 KB), and MIDI pieces that ask
# much of the synthesizer (1.4 million notes at once in 4 MB, 257 notes at
# once, 300,000 events, 2,000 notes a tick apart at the fastest tempo: all
# refused; 256 notes at once every half second, sustained: taken). Each
# picture slot gets too
# the pictures whose codes name far more than their pixels: run-length BMPs
# of 4096 x 2048 made of 255-pixel runs (RLE8, RLE4) and of moves (33 MB), a
# 32-bit BMP of 4096 x 4096 whose alpha is all zero, a sequential
# arithmetic JPEG of 4096 x 4096 with its first scan 100 and 101 times,
# JPEGs of noise of 4096 x 4096 (progressive, arithmetic progressive and
# baseline), a PNG with a second header of 0xFFFFFFFF x 0xFFFFFFFF, a
# 640 x 480 PNG of noise in 16-byte chunks and an interlaced 16-bit one of
# 4096 x 4096.
#
# The game is started as bench/startup_time.sh starts it (SDL's dummy video
# and audio drivers, the start-up probe preloaded), and each run ends when
# the probe reports the title menu. The story's two pictures and three music
# files are only opened deep into the story: for those slots the run is
# bench/probe/story_assets_probe (the game's start-up loading, then each
# file used as the story uses it). The SIGTERM runs send the signal at a
# moment between 0 and 1.2 s after the start and allow 2 s to end.
#
# With --together, instead: the worst kinds in every slot of their sort at
# once (each of the biggest and costliest pictures in every picture slot,
# each long MP3, the 15 MB-comment theme and a WAV of just under 10 s in
# every sound slot, and each picture kind with each sound kind), run as the
# game and as the story probe.
#
# Prints, for each slot, the runs and the worst time to the title, peak RSS,
# stderr size and time to end after SIGTERM, then every failed run with its
# reasons (and ends with 1 when a run failed). The raw figures are kept in
# results.tsv in a folder under /tmp.
# Needs python3, GNU time, ImageMagick, cjpeg (libjpeg-turbo-progs) and lame; installs
# the missing ones with apt-get.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
shift || true
here=$(cd "$(dirname "$0")" && pwd)
for f in sulvaneth bench/libstartup_probe.so bench/story_assets_probe data; do
  [ -e "$build/$f" ] || { echo "build the game, startup_probe and story_assets_probe first ($f)" >&2; exit 1; }
done

need=()
command -v convert-im6.q16 > /dev/null || command -v convert > /dev/null || need+=(imagemagick)
command -v cjpeg > /dev/null || need+=(libjpeg-turbo-progs)
command -v lame > /dev/null || need+=(lame)
[ -x /usr/bin/time ] || need+=(time)
if ((${#need[@]})); then
  echo "installing ${need[*]}" >&2
  apt-get install -y "${need[@]}" > /dev/null 2>&1 || { apt-get update > /dev/null && apt-get install -y "${need[@]}" > /dev/null; }
fi

work=$(mktemp -d /tmp/sulvaneth_damaged_XXXXXX)
# Only the figures stay.
trap 'rm -rf "$work/build" "$work/inputs" "$work/runs"; echo "raw figures: $work/results.tsv" >&2' EXIT
mkdir -p "$work/build/bench"
cp -r "$build/data" "$work/build/data"
cp "$build/sulvaneth" "$work/build/"
cp "$build/bench/libstartup_probe.so" "$build/bench/story_assets_probe" "$work/build/bench/"
python3 "$here/damaged_assets.py" "$work" "$@"
