#!/usr/bin/env python3
"""The damaged-asset matrix of bench/damaged_assets.sh (see there).

    damaged_assets.py WORK [--jobs N] [--cut-step K] [--slots GLOBS] [--kinds GLOBS] [--no-term] [--together]

WORK holds build/ (the game, the probes and a pristine data/); the inputs
made here go to WORK/inputs, each run gets WORK/runs/<n>/ whose data/ holds
hard links to the pristine files and the damaged ones, removed after.

--together runs, instead of one slot at a time, the worst kinds in every
slot of their sort at once: each of the biggest pictures in every picture
slot, each long MP3 and a WAV of just under 10 s (the longest sound decoded
whole) in every sound slot, and each picture kind with each sound kind.
"""
import argparse
import concurrent.futures
import fnmatch
import math
import os
import random
import select
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import zlib

# ---- the slots: every file the game draws or plays --------------------------
# Loaded at start-up (core/assets.cpp, core/startup.cpp), before the title.
START_PICTURES = (["title.bmp"] + [f"map{i:02}.bmp" for i in range(9)] +
                  [f"enemy{i}.bmp" for i in range(4)] + ["helper.bmp", "char1.bmp", "char2.bmp"] +
                  [f"status{i}.bmp" for i in range(1, 9)] + [f"effect{i:02}.bmp" for i in range(5)])
START_SOUNDS = [f"snd{i:02}.wav" for i in range(19)] + [f"data80{i}.dat" for i in range(4)]
# Opened by name deep in the story (events/): run with the story probe.
STORY_PICTURES = ["data070.dat", "data071.dat"]
STORY_SOUNDS = ["data804.dat", "data805.dat", "data806.dat"]

TITLE_SECONDS = 2.0            # start to the title (or to the end of the story probe)
PEAK_KB = 100 * 1024           # the whole process's peak resident memory
STDERR_BYTES = 64 * 1024
TERM_SECONDS = 2.0             # from SIGTERM to the end
HARD_SECONDS = 10.0            # a run still going by then is killed (and flagged)
JUNK_BYTES = 100 << 20


def log(*a):
    print(*a, file=sys.stderr, flush=True)


# ---- making the inputs ------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _ogg_crc_table():
    table = []
    for i in range(256):
        crc = i << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
        table.append(crc)
    return table


OGG_CRC_TABLE = _ogg_crc_table()


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ OGG_CRC_TABLE[(crc >> 24) ^ byte]
    return crc


def convert_tool():
    # The real ImageMagick, by its own name where it has one.
    return shutil.which("convert-im6.q16") or "convert"


def run_tool(args, **kw):
    subprocess.run(args, check=True, stdout=kw.pop("stdout", subprocess.DEVNULL), stderr=subprocess.DEVNULL, **kw)


def write_ppm(path, w, h):
    """A picture with something in it: gradients and a grid."""
    row = bytearray()
    rows = []
    for y in range(0, h, 1):
        if y % 64 == 0 or not rows:
            row = bytearray()
            for x in range(w):
                row += bytes(((x * 255) // w, (y * 255) // h, 255 if (x // 32 + y // 32) % 2 else 64))
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        for r in rows:
            f.write(r)


def make_inputs(work, data, slots_pictures, slots_sounds):
    inputs = os.path.join(work, "inputs")
    os.makedirs(inputs, exist_ok=True)
    convert = convert_tool()
    log("making the inputs ...")
    # Every picture's PNG and JPEG form.
    for name in slots_pictures:
        src = os.path.join(data, name)
        bmp = os.path.join(inputs, name + ".bmp")
        shutil.copyfile(src, bmp)
        run_tool([convert, "bmp:" + bmp, "png:" + os.path.join(inputs, name + ".png")])
        with open(os.path.join(inputs, name + ".jpg"), "wb") as out:
            run_tool(["cjpeg", "-quality", "90", bmp], stdout=out)
    # The biggest pictures the loader takes, and JPEGs at the side limit that it refuses.
    big = {}
    ppm4096 = os.path.join(inputs, "4096x4096.ppm")
    ppm4096x2048 = os.path.join(inputs, "4096x2048.ppm")
    ppm2048 = os.path.join(inputs, "2048x2048.ppm")
    write_ppm(ppm4096, 4096, 4096)
    write_ppm(ppm4096x2048, 4096, 2048)
    write_ppm(ppm2048, 2048, 2048)
    scans = os.path.join(inputs, "multi-scan.txt")
    with open(scans, "w") as f:
        f.write("0;\n1;\n2;\n")  # one component a scan, all coefficients: a sequential multi-scan file

    def jpeg(out, ppm, *opts):
        with open(out, "wb") as f:
            run_tool(["cjpeg", "-quality", "85", *opts, ppm], stdout=f)
        return out

    big["png-4096x4096"] = os.path.join(inputs, "big-4096x4096.png")
    run_tool([convert, "ppm:" + ppm4096, "png24:" + big["png-4096x4096"]])
    big["png-interlaced-4096x2048"] = os.path.join(inputs, "big-interlaced-4096x2048.png")
    run_tool([convert, "ppm:" + ppm4096x2048, "-interlace", "PNG", "png24:" + big["png-interlaced-4096x2048"]])
    big["bmp-4096x2048"] = os.path.join(inputs, "big-4096x2048.bmp")
    run_tool([convert, "ppm:" + ppm4096x2048, "bmp3:" + big["bmp-4096x2048"]])
    big["jpg-baseline-4096x2048"] = jpeg(os.path.join(inputs, "big-baseline-4096x2048.jpg"), ppm4096x2048,
                                         "-sample", "1x1")
    big["jpg-progressive-2048"] = jpeg(os.path.join(inputs, "big-progressive-2048.jpg"), ppm2048,
                                       "-sample", "1x1", "-progressive")
    big["jpg-multiscan-2048"] = jpeg(os.path.join(inputs, "big-multiscan-2048.jpg"), ppm2048,
                                     "-sample", "1x1", "-scans", scans)
    big["jpg-progressive-4096"] = jpeg(os.path.join(inputs, "side-progressive-4096.jpg"), ppm4096, "-progressive")
    big["jpg-multiscan-4096"] = jpeg(os.path.join(inputs, "side-multiscan-4096.jpg"), ppm4096, "-scans", scans)
    # Small files that cost far more to decode than they show.
    big["png-999-ztxt"] = write_ztxt_png(os.path.join(inputs, "costly-ztxt.png"))
    big["png-idat-4gb-zeros"] = write_zeros_png(os.path.join(inputs, "costly-zeros.png"))
    big["jpg-60000-scans"] = write_repeated_scans_jpeg(os.path.join(inputs, "costly-scans.jpg"),
                                                       big["jpg-progressive-2048"])
    big["jpg-10m-comments"] = write_commented_jpeg(os.path.join(inputs, "costly-comments.jpg"),
                                                   big["jpg-progressive-2048"])
    for p in (ppm4096, ppm4096x2048, ppm2048):
        os.remove(p)
    with open(big["jpg-multiscan-4096"], "rb") as f:
        head = f.read(4096)
    assert b"\xff\xc0" in head or b"\xff\xc1" in head, "the multi-scan JPEG is not sequential"
    # Long low-rate MP3s, from a tone that wanders.
    mp3 = {}
    for minutes in (2, 10):
        wav = os.path.join(inputs, f"tone-{minutes}min.wav")
        rate, n = 8000, 8000 * 60 * minutes
        samples = bytearray()
        for i in range(n):
            samples += struct.pack("<h", int(8000 * math.sin(i * (0.05 + 0.02 * math.sin(i / 40000.0)))))
        with open(wav, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                    struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" +
                    struct.pack("<I", len(samples)) + samples)
        out = os.path.join(inputs, f"long-{minutes}min.mp3")
        run_tool(["lame", "--quiet", "-m", "m", "-b", "8", "--resample", "8", wav, out])
        os.remove(wav)
        mp3[f"mp3-{minutes}min"] = out
    # A real theme whose comment header alone takes 15 MB.
    mp3["ogg-comment-15mb"] = write_commented_ogg(os.path.join(inputs, "comment-15mb.ogg"),
                                                  os.path.join(data, "data801.dat"), 15 << 20)
    junk = os.path.join(inputs, "junk.bin")
    with open(junk, "wb") as f:
        f.write(random.Random(20).randbytes(JUNK_BYTES))
    return inputs, big, mp3, junk


# ---- costly files -------------------------------------------------------------

def rgb_rows(w, h):
    out = bytearray()
    for y in range(h):
        out.append(0)
        for x in range(w):
            out += bytes(((x * 4) & 255, (y * 4) & 255, 128))
    return bytes(out)


def png_ihdr(w, h):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def write_ztxt_png(path):
    """A 64 x 64 PNG with 999 text chunks before its pixels, each inflating
    to just under 1 MB (1 MB of file)."""
    text = png_chunk(b"zTXt", b"Comment\0\0" + zlib.compress(bytes((1 << 20) - 64), 9))
    with open(path, "wb") as f:
        f.write(PNG_SIGNATURE + png_ihdr(64, 64) + text * 999 +
                png_chunk(b"IDAT", zlib.compress(rgb_rows(64, 64))) + png_chunk(b"IEND", b""))
    return path


def write_zeros_png(path):
    """A 64 x 64 PNG whose pixel data runs on for 4 GB of zeros after its
    last row (4.2 MB of file)."""
    z = zlib.compressobj(9)
    stream = z.compress(rgb_rows(64, 64)) + z.flush(zlib.Z_FULL_FLUSH)
    megabyte = z.compress(bytes(1 << 20)) + z.flush(zlib.Z_FULL_FLUSH)  # stands alone after a full flush
    stream += megabyte * 4096 + z.flush()
    with open(path, "wb") as f:
        f.write(PNG_SIGNATURE + png_ihdr(64, 64))
        for at in range(0, len(stream), 1 << 20):
            f.write(png_chunk(b"IDAT", stream[at:at + (1 << 20)]))
        f.write(png_chunk(b"IEND", b""))
    return path


def jpeg_segments(jpg):
    """(marker, bytes) of each segment after SOI; a scan runs to the next marker."""
    segs, i = [], 2
    while i + 1 < len(jpg):
        m = jpg[i + 1]
        if m == 0xD9:
            segs.append((m, jpg[i:i + 2]))
            break
        end = i + 2 + struct.unpack(">H", jpg[i + 2:i + 4])[0]
        if m == 0xDA:
            while not (jpg[end] == 0xFF and jpg[end + 1] != 0 and not 0xD0 <= jpg[end + 1] <= 0xD7):
                end += 1
        segs.append((m, jpg[i:end]))
        i = end
    return segs


def write_repeated_scans_jpeg(path, progressive):
    """The progressive 2048 x 2048 JPEG with its smallest AC scan repeated
    60,000 times before its end (about 1 MB)."""
    with open(progressive, "rb") as f:
        jpg = f.read()
    segs = jpeg_segments(jpg)
    ac = [b for m, b in segs if m == 0xDA and b[5 + 2 * b[4]] > 0]
    smallest = min(ac, key=len)
    with open(path, "wb") as f:
        f.write(jpg[:2] + b"".join(b for m, b in segs if m != 0xD9) + smallest * 60000 + b"\xff\xd9")
    return path


def write_commented_jpeg(path, progressive):
    """The progressive 2048 x 2048 JPEG with ten million empty comments
    before its first scan (40 MB)."""
    with open(progressive, "rb") as f:
        jpg = f.read()
    first_scan = jpg.index(b"\xff\xda")
    with open(path, "wb") as f:
        f.write(jpg[:first_scan])
        block = b"\xff\xfe\x00\x02" * 100000
        for _ in range(100):
            f.write(block)
        f.write(jpg[first_scan:])
    return path


def ogg_pages(data):
    at = 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        n = data[at + 26]
        size = 27 + n + sum(data[at + 27:at + 27 + n])
        yield data[at:at + size]
        at += size


def ogg_page(flags, serial, seq, lacing, body):
    page = bytearray(b"OggS\0" + bytes([flags]) + struct.pack("<qII", 0, serial, seq) + bytes(4) +
                     bytes([len(lacing)]) + bytes(lacing) + body)
    struct.pack_into("<I", page, 22, ogg_crc(page))
    return bytes(page)


def write_commented_ogg(path, theme, comment_bytes):
    """The theme with a comment header of comment_bytes: its three headers
    paged anew (the identification alone on the first page), then its sound
    pages, renumbered."""
    with open(theme, "rb") as f:
        data = f.read()
    (ident, _, setup), sound = ogg_headers_and_pages(data)
    tag = b"COMMENT=" + b"x" * (comment_bytes - 8)
    vendor = b"sulvaneth bench"
    comment = (b"\x03vorbis" + struct.pack("<I", len(vendor)) + vendor + struct.pack("<II", 1, len(tag)) + tag +
               b"\x01")
    with open(path, "wb") as f:
        f.write(ogg_with_headers(data, ident, comment, setup, sound))
    return path


# ---- pictures whose codes name far more work than their pixels and bytes ----

def bmp_run_length(path, w, h, bits, codes, total):
    """A w x h run-length BMP (8 or 4 bits) whose pixel data is `codes` over
    and over, to `total` bytes, then the end code."""
    at = 14 + 40 + 16 * 4
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", at + total + 2, 0, 0, at) +
                struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 1 if bits == 8 else 2, 0, 2835, 2835, 16, 0))
        f.write(b"".join(struct.pack("<I", 0x111111 * i) for i in range(16)))
        block = codes * ((1 << 20) // len(codes))
        for _ in range(total // len(block)):
            f.write(block)
        f.write(codes * ((total % len(block)) // len(codes)) + b"\x00\x01")
    return path


def jpeg_with_first_scan_repeated(path, work, scans):
    """A 4096 x 4096 sequential arithmetic-coded JPEG whose components come
    in scans of their own, its quantiser leaving only the DC coefficient, its
    first scan `scans` times over: each one a whole pass over the picture's
    luma (about 43 MB for 100)."""
    base = os.path.join(work, "arith-one-by-one.jpg")
    if not os.path.exists(base):
        ppm, q, order = (os.path.join(work, n) for n in ("arith.ppm", "arith-q.txt", "arith-scans.txt"))
        with open(ppm, "wb") as f:
            f.write(b"P6\n4096 4096\n255\n")
            row = bytes(((x * 7) & 255) for x in range(4096) for _ in range(3))
            f.write(row * 4096)
        with open(q, "w") as f:
            f.write(" ".join(["1"] + ["255"] * 63) + "\n")
        with open(order, "w") as f:
            f.write("0;\n1;\n2;\n")
        run_tool(["cjpeg", "-arithmetic", "-qtables", q, "-scans", order, "-outfile", base, ppm])
        os.remove(ppm)
    with open(base, "rb") as f:
        jpg = f.read()
    segs = jpeg_segments(jpg)
    first = next(k for k, (m, _) in enumerate(segs) if m == 0xDA)
    with open(path, "wb") as f:
        f.write(jpg[:2] + b"".join(b for _, b in segs[:first]) + segs[first][1] * scans +
                b"".join(b for _, b in segs[first + 1:]))
    return path


def png_second_ihdr(path, png):
    """A real PNG with a second header after its own: 0xFFFFFFFF x 0xFFFFFFFF
    at 16-bit RGBA."""
    with open(png, "rb") as f:
        b = f.read()
    with open(path, "wb") as f:
        f.write(b[:33] + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 0xFFFFFFFF, 0xFFFFFFFF, 16, 6, 0, 0, 0)) + b[33:])
    return path


def png_noise(path, w, h, idat_bytes, depth=8, interlaced=False):
    """A w x h RGB (8-bit) or RGBA (16-bit) PNG of noise, its pixel data in
    chunks of idat_bytes."""
    rng = random.Random(w * h + depth)
    samples = 3 if depth == 8 else 8
    passes = [(0, 8, 0, 8), (4, 8, 0, 8), (0, 4, 4, 8), (2, 4, 0, 4), (0, 2, 2, 4), (1, 2, 0, 2), (0, 1, 1, 2)]
    z = zlib.compressobj(1 if depth == 8 else 0)
    with open(path, "wb") as f:
        f.write(PNG_SIGNATURE + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, 2 if depth == 8 else 6,
                                                               0, 0, 1 if interlaced else 0)))
        pending = b""
        for x0, dx, y0, dy in (passes if interlaced else [(0, 1, 0, 1)]):
            n = len(range(x0, w, dx))
            if n == 0:
                continue
            noise = rng.randbytes(n * samples)
            for y in range(y0, h, dy):
                pending += z.compress(b"\0" + noise[y % 97:] + noise[:y % 97])
                while len(pending) >= idat_bytes:
                    f.write(png_chunk(b"IDAT", pending[:idat_bytes]))
                    pending = pending[idat_bytes:]
        pending += z.flush()
        for at in range(0, len(pending), idat_bytes):
            f.write(png_chunk(b"IDAT", pending[at:at + idat_bytes]))
        f.write(png_chunk(b"IEND", b""))
    return path


def bmp_32_alpha_zero(path, w, h):
    """A w x h 32-bit BMP with no masks whose alpha is all zero: opaque, but
    only a look at every pixel tells."""
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + w * h * 4, 0, 0, 54) +
                struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, 0, 2835, 2835, 0, 0))
        f.write(b"".join(bytes((x * 5 & 255, x & 255, 128, 0)) for x in range(w)) * h)
    return path


def jpeg_noise(path, work, *opts):
    """A 4096 x 4096 JPEG of noise at quality 100, as cjpeg writes it with opts."""
    ppm = os.path.join(work, "noise-4096.ppm")
    if not os.path.exists(ppm):
        with open(ppm, "wb") as f:
            f.write(b"P6\n4096 4096\n255\n" + random.Random(40).randbytes(4096 * 4096 * 3))
    run_tool(["cjpeg", "-quality", "100", *opts, "-outfile", path, ppm])
    return path


def write_code_costly_pictures(inputs, wanted):
    """The pictures whose codes name far more than their pixels, by kind;
    only the kinds wanted (a test of the kind's name) are made."""
    makers = {
        "bmp-rle8-runs": lambda p: bmp_run_length(p, 4096, 2048, 8, b"\xff\x01", (33 << 20) - 4096),
        "bmp-rle4-runs": lambda p: bmp_run_length(p, 4096, 2048, 4, b"\xff\x12", (33 << 20) - 4096),
        "bmp-rle8-moves": lambda p: bmp_run_length(p, 4096, 2048, 8, b"\x00\x02\xff\x00", (33 << 20) - 4096),
        "bmp-32-alpha-zero-4096": lambda p: bmp_32_alpha_zero(p, 4096, 4096),
        "jpg-arith-100-scans": lambda p: jpeg_with_first_scan_repeated(p, inputs, 100),
        "jpg-arith-101-scans": lambda p: jpeg_with_first_scan_repeated(p, inputs, 101),
        "jpg-noise-progressive-4096": lambda p: jpeg_noise(p, inputs, "-progressive"),
        "jpg-noise-arith-progressive-4096": lambda p: jpeg_noise(p, inputs, "-progressive", "-arithmetic"),
        "jpg-noise-arith-baseline-4096": lambda p: jpeg_noise(p, inputs, "-arithmetic"),
        "png-second-ihdr-huge": lambda p: png_second_ihdr(p, png_noise(p + ".base", 64, 64, 1 << 16)),
        "png-noise-16-byte-idats": lambda p: png_noise(p, 640, 480, 16),
        "png-noise-4096-16bit-interlaced": lambda p: png_noise(p, 4096, 4096, 1 << 20, 16, True),
    }
    out = {}
    for kind, make in makers.items():
        if wanted(kind):
            log("making", kind, "...")
            out[kind] = make(os.path.join(inputs, "codes-" + kind))
    noise = os.path.join(inputs, "noise-4096.ppm")
    if os.path.exists(noise):
        os.remove(noise)
    return out


# ---- header sizes at their limits -------------------------------------------

def put(b, at, fmt, v):
    b = bytearray(b)
    struct.pack_into(fmt, b, at, v)
    return bytes(b)


def bmp_limits(b):
    return {
        "bmp-4097-wide": put(b, 18, "<i", 4097),
        "bmp-4096x4096": put(put(b, 18, "<i", 4096), 22, "<i", 4096),
        "bmp-4096x2048-claimed": put(put(b, 18, "<i", 4096), 22, "<i", 2048),
        "bmp-0-wide": put(b, 18, "<i", 0),
        "bmp-minus-1-wide": put(b, 18, "<i", -1),
        "bmp-most-negative-high": put(b, 22, "<i", -2**31),
        "bmp-pixels-past-end": put(b, 10, "<I", 0xFFFFFFFF),
        "bmp-header-size-max": put(b, 14, "<I", 0xFFFFFFFF),
        "bmp-0-bits": put(b, 28, "<H", 0),
        "bmp-65535-bits": put(b, 28, "<H", 0xFFFF),
        "bmp-palette-max": put(b, 46, "<I", 0xFFFFFFFF),
    }


def png_limits(b):
    ihdr = bytearray(b[16:29])

    def with_ihdr(w, h, interlace=None):
        d = bytearray(ihdr)
        struct.pack_into(">II", d, 0, w, h)
        if interlace is not None:
            d[12] = interlace
        return b[:8] + png_chunk(b"IHDR", bytes(d)) + b[33:]

    after = 33  # the chunk after IHDR
    return {
        "png-4097-wide": with_ihdr(4097, 1),
        "png-4096x4096-claimed": with_ihdr(4096, 4096),
        "png-interlaced-4096x4096-claimed": with_ihdr(4096, 4096, 1),
        "png-2^31-wide": with_ihdr(2**31 - 1, 1),
        "png-chunk-length-max": put(b, after, ">I", 0x7FFFFFFF),
        "png-chunk-length-past-end": put(b, after, ">I", len(b)),
    }


def jpeg_limits(b):
    out = {}
    sof = next(i for i in range(2, len(b) - 1) if b[i] == 0xFF and b[i + 1] in (0xC0, 0xC1, 0xC2))
    out["jpg-65535-a-side"] = put(put(b, sof + 5, ">H", 0xFFFF), sof + 7, ">H", 0xFFFF)
    out["jpg-4096x4096-claimed"] = put(put(b, sof + 5, ">H", 4096), sof + 7, ">H", 4096)
    out["jpg-0-high"] = put(b, sof + 5, ">H", 0)
    out["jpg-255-components"] = put(b, sof + 9, "B", 255)
    out["jpg-sampling-0"] = put(b, sof + 11, "B", 0)
    out["jpg-sampling-ff"] = put(b, sof + 11, "B", 0xFF)
    out["jpg-segment-length-max"] = put(b, 4, ">H", 0xFFFF)
    return out


def wav_limits(b):
    fmt = b.find(b"fmt ")
    data = b.find(b"data")
    return {
        "wav-riff-size-max": put(b, 4, "<I", 0xFFFFFFFF),
        "wav-data-size-max": put(b, data + 4, "<I", 0xFFFFFFFF),
        "wav-data-size-2^31": put(b, data + 4, "<I", 0x7FFFFFFF),
        "wav-fmt-size-max": put(b, fmt + 4, "<I", 0xFFFFFFFF),
        "wav-0-channels": put(b, fmt + 10, "<H", 0),
        "wav-65535-channels": put(b, fmt + 10, "<H", 0xFFFF),
        "wav-rate-0": put(b, fmt + 12, "<I", 0),
        "wav-rate-max": put(b, fmt + 12, "<I", 0xFFFFFFFF),
        "wav-block-align-0": put(b, fmt + 20, "<H", 0),
        "wav-0-bits": put(b, fmt + 22, "<H", 0),
        "wav-65535-bits": put(b, fmt + 22, "<H", 0xFFFF),
    }


def ogg_limits(b):
    """Fields of the Vorbis identification header, with the page's CRC made right again."""
    nseg = b[26]
    packet = 27 + nseg
    page_end = packet + sum(b[27:27 + nseg])

    def patched(at, fmt, v):
        page = bytearray(b[:page_end])
        struct.pack_into(fmt, page, packet + at, v)
        struct.pack_into("<I", page, 22, 0)
        struct.pack_into("<I", page, 22, ogg_crc(page))
        return bytes(page) + b[page_end:]

    return {
        "ogg-255-channels": patched(11, "B", 255),
        "ogg-0-channels": patched(11, "B", 0),
        "ogg-rate-max": patched(12, "<I", 0xFFFFFFFF),
        "ogg-rate-1": patched(12, "<I", 1),
        "ogg-blocksizes-max": patched(28, "B", 0xFF),
    }


def mp3_limits():
    # An ID3v2 tag that claims 256 MB, then nothing.
    return {"mp3-id3-size-max": b"ID3\x04\x00\x00\x7f\x7f\x7f\x7f" + bytes(64)}


def limits_for(b):
    if b[:2] == b"BM":
        return bmp_limits(b)
    if b[:4] == b"\x89PNG":
        return png_limits(b)
    if b[:2] == b"\xff\xd8":
        return jpeg_limits(b)
    if b[:4] == b"RIFF":
        return wav_limits(b)
    if b[:4] == b"OggS":
        return ogg_limits(b)
    return {}


# ---- Vorbis setup headers that ask much of the decoder ---------------------------
# The field theme with parts added to its setup header, as a hostile file
# would add them: each asks libvorbis for stack, heap or time out of
# proportion to its few bytes, at its set-up or for each packet.

class SetupBits:
    """A packet's bits, lowest first, read in order."""

    def __init__(self, data):
        self.bits = [(byte >> i) & 1 for byte in data for i in range(8)]
        self.at = 0

    def read(self, n):
        if self.at + n > len(self.bits):
            raise ValueError("setup header ends early")
        v = sum(self.bits[self.at + i] << i for i in range(n))
        self.at += n
        return v


def put_bits(out, v, n):
    out.extend((v >> i) & 1 for i in range(n))


def ilog(v):
    return v.bit_length() if v > 0 else 0


def pack_bits(bits):
    bits = bits + [0] * (-len(bits) % 8)
    return bytes(sum(bits[i + k] << k for k in range(8)) for i in range(0, len(bits), 8))


def _skip_book(r):
    assert r.read(24) == 0x564342
    dim, entries = r.read(16), r.read(24)
    if r.read(1):
        length, e = r.read(5) + 1, 0
        while e < entries:
            e += r.read(ilog(entries - e))
            length += 1
    else:
        sparse = r.read(1)
        for _ in range(entries):
            if not sparse or r.read(1):
                r.read(5)
    lookup = r.read(4)
    if lookup in (1, 2):
        r.read(32), r.read(32)
        bits = r.read(4) + 1
        r.read(1)
        if lookup == 1:
            vals = int(round(entries ** (1.0 / dim)))
            while vals ** dim > entries:
                vals -= 1
            while (vals + 1) ** dim <= entries:
                vals += 1
        else:
            vals = entries * dim
        r.read(vals * bits)
    return dim, entries


def _skip_floor(r, books):
    kind = r.read(16)
    if kind == 0:
        r.read(8), r.read(16), r.read(16), r.read(6), r.read(8)
        for _ in range(r.read(4) + 1):
            r.read(8)
        return
    parts = r.read(5)
    classes = [r.read(4) for _ in range(parts)]
    dims = []
    for _ in range(max(classes, default=-1) + 1):
        dims.append(r.read(3) + 1)
        subs = r.read(2)
        if subs:
            r.read(8)
        for _ in range(1 << subs):
            r.read(8)
    r.read(2)
    rangebits = r.read(4)
    for c in classes:
        r.read(dims[c] * rangebits)


def _skip_residue(r):
    r.read(16), r.read(24), r.read(24), r.read(24)
    parts = r.read(6) + 1
    r.read(8)
    listed = 0
    for _ in range(parts):
        c = r.read(3)
        if r.read(1):
            c |= r.read(5) << 3
        listed += bin(c).count("1")
    r.read(8 * listed)


def vorbis_setup_parts(setup):
    """The setup header's bits cut where parts may be added: before the
    count of codebooks, after the last codebook, at the count of residues and
    after the last residue."""
    r = SetupBits(setup)
    r.read(56)
    books = r.read(8) + 1
    for _ in range(books):
        _skip_book(r)
    books_end = r.at
    for _ in range(r.read(6) + 1):
        r.read(16)
    floors_count = r.at
    floors = r.read(6) + 1
    for _ in range(floors):
        _skip_floor(r, books)
    floors_end = r.at
    residues = r.read(6) + 1
    for _ in range(residues):
        _skip_residue(r)
    return {"bits": r.bits, "books": books, "books_end": books_end, "floors_count": floors_count, "floors": floors,
            "floors_end": floors_end, "residues": residues, "residues_end": r.at}


def setup_with(setup, books=(), floors=(), residues=(), tail=None):
    """The setup header with codebooks (bit lists) added after its own, and
    floors and residues (functions of the number of the first added book)
    after its own, the counts made to match; tail (a function of the number
    of floors), when given, is put in place of its mappings and modes."""
    p = vorbis_setup_parts(setup)
    bits = p["bits"]
    first_new = p["books"]
    out = list(bits[:56])
    put_bits(out, p["books"] + len(books) - 1, 8)
    out += bits[64:p["books_end"]]
    for b in books:
        out += b
    out += bits[p["books_end"]:p["floors_count"]]
    put_bits(out, p["floors"] + len(floors) - 1, 6)
    out += bits[p["floors_count"] + 6:p["floors_end"]]
    for make in floors:
        out += make(first_new)
    put_bits(out, p["residues"] + len(residues) - 1, 6)
    out += bits[p["floors_end"] + 6:p["residues_end"]]
    for make in residues:
        out += make(first_new)
    out += tail(p["floors"]) if tail else bits[p["residues_end"]:]
    return pack_bits(out)


def ordered_book(dim, counts, first_length, lookup=None):
    """A codebook whose code lengths are given in order: counts[i] entries
    of first_length + i bits. lookup: None, or (type, values, bits a value)."""
    entries = sum(counts)
    b = []
    put_bits(b, 0x564342, 24)
    put_bits(b, dim, 16)
    put_bits(b, entries, 24)
    put_bits(b, 1, 1)
    put_bits(b, first_length - 1, 5)
    done = 0
    for n in counts:
        put_bits(b, n, ilog(entries - done))
        done += n
    if lookup is None:
        put_bits(b, 0, 4)
    else:
        kind, values, value_bits = lookup
        put_bits(b, kind, 4)
        put_bits(b, 0x60000000, 32)  # least value
        put_bits(b, 0x60100000, 32)  # step
        put_bits(b, value_bits - 1, 4)
        put_bits(b, 0, 1)
        for i in range(values):
            put_bits(b, i & ((1 << value_bits) - 1), value_bits)
    return b


def complete_counts(entries):
    """Code lengths for a full tree of `entries` leaves: the fewest bits,
    some one bit shorter: (counts, first length)."""
    n = ilog(entries - 1)
    longer = 2 * entries - (1 << n)  # entries of n bits; the rest n - 1
    return ([entries - longer, longer], n - 1) if entries - longer else ([longer], n)


def residue_bits(kind, classifications, classbook, begin=0, end=0, grouping=1, stage_books=()):
    """A residue of `classifications` classes classified with classbook; each
    class's stages use stage_books (none: nothing decoded)."""
    b = []
    put_bits(b, kind, 16)
    put_bits(b, begin, 24)
    put_bits(b, end, 24)
    put_bits(b, grouping - 1, 24)
    put_bits(b, classifications - 1, 6)
    put_bits(b, classbook, 8)
    cascade = (1 << len(stage_books)) - 1
    for _ in range(classifications):
        put_bits(b, cascade & 7, 3)
        put_bits(b, 1 if cascade >> 3 else 0, 1)
        if cascade >> 3:
            put_bits(b, cascade >> 3, 5)
    for _ in range(classifications):
        for s in stage_books:
            put_bits(b, s, 8)
    return b


def ogg_headers_and_pages(data):
    """The three header packets of an Ogg Vorbis file and its pages after them."""
    pages = list(ogg_pages(data))
    packets, packet = [], b""
    for n, page in enumerate(pages):
        lacing = page[27:27 + page[26]]
        body = page[27 + page[26]:]
        for l in lacing:
            packet, body = packet + body[:l], body[l:]
            if l < 255:
                packets.append(packet)
                packet = b""
        if len(packets) >= 3:
            return packets[:3], pages[n + 1:]
    raise ValueError("no Vorbis headers")


def ogg_with_headers(data, ident, comment, setup, sound):
    """The Ogg Vorbis file of data with the three headers given, paged anew
    (the identification alone on the first page), then its sound pages,
    renumbered."""
    serial = struct.unpack("<I", data[14:18])[0]
    out = [ogg_page(2, serial, 0, [len(ident)], ident)]
    lacing = []
    for p in (comment, setup):
        lacing += [255] * (len(p) // 255) + [len(p) % 255]
    body, seq, at = comment + setup, 1, 0
    for i in range(0, len(lacing), 255):
        part = lacing[i:i + 255]
        out.append(ogg_page(1 if i and lacing[i - 1] == 255 else 0, serial, seq, part, body[at:at + sum(part)]))
        at += sum(part)
        seq += 1
    for page in sound:
        page = bytearray(page)
        struct.pack_into("<II", page, 18, seq, 0)
        struct.pack_into("<I", page, 22, ogg_crc(page))
        out.append(bytes(page))
        seq += 1
    return b"".join(out)


def ogg_with_setup(data, setup, rate=None):
    """The Ogg Vorbis file with its setup header (and its rate, if given)
    replaced."""
    (ident, comment, _), sound = ogg_headers_and_pages(data)
    if rate:
        ident = ident[:12] + struct.pack("<I", rate) + ident[16:]
    return ogg_with_headers(data, ident, comment, setup, sound)


def floor0_bits(order, book):
    """A floor of type 0 of the given order over 65,535 bands."""
    b = []
    for v, n in ((0, 16), (order, 8), (22050, 16), (0xFFFF, 16), (6, 6), (100, 8), (0, 4), (book, 8)):
        put_bits(b, v, n)
    return b


def mappings_and_modes(floor, couplings):
    """One mapping for both channels with `couplings` couplings, floor
    `floor` and the first residue, and a mode of each block size on it."""
    b = []
    put_bits(b, 0, 6)
    put_bits(b, 0, 16)
    put_bits(b, 0, 1)
    put_bits(b, 1, 1)
    put_bits(b, couplings - 1, 8)
    for _ in range(couplings):
        put_bits(b, 0, 1)
        put_bits(b, 1, 1)
    for v, n in ((0, 2), (0, 8), (floor, 8), (0, 8), (1, 6)):
        put_bits(b, v, n)
    for block in (0, 1):
        for v, n in ((block, 1), (0, 16), (0, 16), (0, 8)):
            put_bits(b, v, n)
    put_bits(b, 1, 1)
    return b


def ogg_with_packets_padded(data, pad, seed=1):
    """The file with each sound packet padded with pad seeded random bytes
    (read by a decoder that reads on while a packet has bits), one packet a
    page."""
    rng = random.Random(seed)
    (ident, comment, setup), sound = ogg_headers_and_pages(data)
    serial = struct.unpack("<I", data[14:18])[0]
    packets, packet = [], b""
    for page in sound:
        lacing, body = page[27:27 + page[26]], page[27 + page[26]:]
        for l in lacing:
            packet, body = packet + body[:l], body[l:]
            if l < 255:
                packets.append(packet)
                packet = b""
    headers = ogg_with_setup(data, setup)
    head = headers[:len(headers) - sum(len(p) for p in sound)]
    out, seq, granule = [head], len(list(ogg_pages(head))), 0
    for i, p in enumerate(packets):
        p = p + rng.randbytes(pad)
        granule += 256
        page = bytearray(ogg_page(4 if i == len(packets) - 1 else 0, serial, seq,
                                  [255] * (len(p) // 255) + [len(p) % 255], p))
        struct.pack_into("<q", page, 6, granule)
        struct.pack_into("<I", page, 22, 0)
        struct.pack_into("<I", page, 22, ogg_crc(page))
        out.append(bytes(page))
        seq += 1
    return b"".join(out)


_vorbis_setup_kinds = {}


def vorbis_setup_kinds(theme_path):
    """The costly setup headers, by kind (made once)."""
    if theme_path in _vorbis_setup_kinds:
        return _vorbis_setup_kinds[theme_path]
    with open(theme_path, "rb") as f:
        theme = f.read()
    (_, _, setup), _ = ogg_headers_and_pages(theme)

    def book(entries, dim=1, lookup=None):
        counts, first = complete_counts(entries)
        return ordered_book(dim, counts, first, lookup)

    def residues(n, classes):
        return [lambda first: residue_bits(1, classes, first)] * n

    def with_96k(b):  # the same file, said to be at 96 kHz
        return ogg_with_setup(b, ogg_headers_and_pages(b)[0][2], rate=96000)

    floor0 = setup_with(setup, books=[book(256, 1, (1, 256, 8))], floors=[lambda first: floor0_bits(255, first)],
                        tail=lambda floors: mappings_and_modes(floors, 1))
    couplings = setup_with(setup, tail=lambda floors: mappings_and_modes(0, 256))
    kinds = {
        # Refused: an unused book of 700,000 entries of 19 and 20 bits, whose
        # codewords the decoder would sort on the stack (15 bytes more).
        "ogg-book-700k": ogg_with_setup(theme, setup_with(setup, books=[ordered_book(1, [348576, 351424], 19)])),
        # Refused: extra residues of 26^4 classification words (18 MB each)
        # on a classbook of 2^19 entries (about 26 bytes each).
        "ogg-residues-8": ogg_with_setup(theme, setup_with(setup, [book(1 << 19, 4)], residues=residues(8, 26))),
        "ogg-residues-60": ogg_with_setup(theme, setup_with(setup, [book(1 << 19, 4)], residues=residues(60, 26))),
        # Refused: 60 of 16^4 words on a classbook at the entry limit.
        "ogg-residues-60-small": ogg_with_setup(theme, setup_with(setup, [book(1 << 16, 4)],
                                                                  residues=residues(60, 16))),
        # Refused: 16 unused books at the entry limit; lookups of 1 M values
        # as read and of 16.7 M as unpacked.
        "ogg-books-16x64k": ogg_with_setup(theme, setup_with(setup, [book(1 << 16)] * 16)),
        "ogg-lookup-1M-read": ogg_with_setup(theme, setup_with(setup, [book(1 << 16, 16, (2, 16 << 16, 1))])),
        "ogg-lookup-16M-unpacked": ogg_with_setup(theme, setup_with(setup, [ordered_book(255, [1, 65534], 15,
                                                                                           (1, 1, 1))])),
        # Taken, at or near the limits: one book and two books at the entry
        # limit, a residue of 16^4 words, a floor 0 of order 255 and 256
        # couplings, decoding packets padded to 4 KB.
        "ogg-book-64k": ogg_with_setup(theme, setup_with(setup, [book(1 << 16)])),
        "ogg-books-2x64k": ogg_with_setup(theme, setup_with(setup, [book(1 << 16)] * 2)),
        "ogg-residue-16^4": ogg_with_setup(theme, setup_with(setup, [book(1 << 16, 4)], residues=residues(1, 16))),
        "ogg-floor0-255": ogg_with_packets_padded(ogg_with_setup(theme, floor0), 4000),
        "ogg-couplings-256": ogg_with_packets_padded(ogg_with_setup(theme, couplings), 4000),
        # Refused for their decoding: the same at 96 kHz.
        "ogg-floor0-255-96k": with_96k(ogg_with_setup(theme, floor0)),
        "ogg-couplings-256-96k": with_96k(ogg_with_setup(theme, couplings)),
    }
    _vorbis_setup_kinds[theme_path] = kinds
    return kinds


# ---- MIDI pieces that ask much of the synthesizer ----------------------------------

def midi_number(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def midi_file(tracks, division=96):
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division)
    for t in tracks:
        out += b"MTrk" + struct.pack(">I", len(t)) + t
    return out


def midi_chords(size, chords, apart, sustained=False):
    """Chords of `size` notes on the 16 channels in turn, `apart` ticks from
    one to the next, let go at once unless sustained."""
    t = bytearray(b"\x00\xff\x51\x03\x07\xa1\x20")  # 120 beats a minute
    for c in range(chords):
        for k in range(size):
            ch, key = k % 16, 24 + (k // 16) % 96
            t += midi_number(apart if c and not k else 0) + bytes([0x90 | ch, key, 0x40])
        if not sustained:
            for k in range(size):
                t += b"\x00" + bytes([0x80 | (k % 16), 24 + (k // 16) % 96, 0])
    return bytes(t) + b"\x00\xff\x2f\x00"


_midi_kinds = {}


def midi_kinds():
    """Refused: 1.4 million notes at once in 4 MB; 257 notes at once; more
    events than a piece holds; a thousand and more notes a tick apart at the
    fastest tempo. Taken: 256 notes at once, sustained, every quarter note for
    a minute (the synthesizer out of voices all along). Made once."""
    if _midi_kinds:
        return _midi_kinds
    dense = bytearray(b"\x00\x90\x3c\x40")
    i = 0
    while len(dense) < (4 << 20) - 200:
        dense += bytes([0, 0x30 + i % 40, 0x40 if i % 2 == 0 else 0])
        i += 1
    dense += b"\x00\xff\x2f\x00"
    fast = bytearray(b"\x00\xff\x51\x03\x00\x00\x01")
    for n in range(2000):
        fast += midi_number(1 if n else 0) + bytes([0x90 | n % 16, 24 + n % 96, 0x40])
    fast += b"\x00\xff\x2f\x00"
    _midi_kinds.update({
        "mid-4MB-at-once": midi_file([bytes(dense)]),
        "mid-257-at-once": midi_file([midi_chords(257, 1, 0)]),
        "mid-300k-events": midi_file([midi_chords(16, 9400, 48)]),
        "mid-a-tick-apart": midi_file([bytes(fast)], division=0x7FFF),
        "mid-256-sustained": midi_file([midi_chords(256, 120, 96, sustained=True)]),
    })
    return _midi_kinds


# ---- the runs -----------------------------------------------------------------

class Job:
    """A run: the damage put in each of its slots ((slot, make) pairs)."""
    __slots__ = ("n", "slot", "kind", "story", "damages", "term_at", "named_once")

    def __init__(self, slot, kind, story, damages, term_at=None, named_once=False):
        self.slot, self.kind, self.story, self.damages = slot, kind, story, damages
        self.term_at, self.named_once = term_at, named_once
        self.n = 0


def flipped(b, seed):
    rng = random.Random(seed)
    b = bytearray(b)
    if not b:
        return bytes(b)
    for _ in range(4):  # in the header
        i = rng.randrange(min(64, len(b)))
        b[i] ^= 1 << rng.randrange(8)
    for _ in range(max(16, len(b) // 2000)):
        i = rng.randrange(len(b))
        b[i] ^= 1 << rng.randrange(8)
    return bytes(b)


def build_jobs(args, inputs, big, mp3, junk):
    jobs = []
    globs = [g for g in (args.slots or "*").split(",") if g]
    picture_slots = [(s, False) for s in START_PICTURES] + [(s, True) for s in STORY_PICTURES]
    sound_slots = [(s, False) for s in START_SOUNDS] + [(s, True) for s in STORY_SOUNDS]
    cuts = list(range(1, 257, args.cut_step))
    term_rng = random.Random(7)

    kind_globs = [g for g in (args.kinds or "*").split(",") if g]

    def add(slot, story, kind, make, named_once=False, term=True):
        if not any(fnmatch.fnmatch(kind, g) for g in kind_globs):
            return
        jobs.append(Job(slot, kind, story, [(slot, make)], None, named_once))
        if term and not args.no_term:
            jobs.append(Job(slot, kind + " +SIGTERM", story, [(slot, make)], term_rng.uniform(0.0, 1.2), named_once))

    for slot, story in picture_slots + sound_slots:
        if not any(fnmatch.fnmatch(slot, g) for g in globs):
            continue
        picture = (slot, story) in picture_slots
        with open(os.path.join(args.work, "build", "data", slot), "rb") as f:
            original = f.read()
        # The kinds that are not a file's bytes.
        add(slot, story, "missing", ("missing",), named_once=True)
        add(slot, story, "empty", ("bytes", b""), named_once=True)
        add(slot, story, "folder", ("dir",), named_once=True)
        add(slot, story, "FIFO", ("fifo",), named_once=True)
        add(slot, story, "link to /dev/zero", ("link", "/dev/zero"), named_once=True)
        add(slot, story, "link to /dev/urandom", ("link", "/dev/urandom"), named_once=True)
        forms = {"own": original}
        if picture:
            for form in ("png", "jpg"):
                with open(os.path.join(inputs, slot + "." + form), "rb") as f:
                    forms[form] = f.read()
            for kind, path in big.items():
                add(slot, story, kind, ("file", path))
        else:
            with open(mp3["mp3-2min"], "rb") as f:
                forms["mp3"] = f.read()
            for kind, path in mp3.items():
                add(slot, story, kind, ("file", path))
            for kind, b in mp3_limits().items():
                add(slot, story, kind, ("bytes", b))
            for kind, b in midi_kinds().items():
                add(slot, story, kind, ("bytes", b))
            # Setup headers that ask much of the Vorbis decoder.
            for kind, b in vorbis_setup_kinds(os.path.join(args.work, "build", "data", "data800.dat")).items():
                add(slot, story, kind, ("bytes", b))
        for form, b in forms.items():
            for kind, damaged in limits_for(b).items():
                add(slot, story, kind, ("bytes", damaged))
            for cut in cuts:
                if cut < len(b):
                    add(slot, story, f"{form} cut at {cut}", ("bytes", lambda b=b, cut=cut: b[:cut]), term=False)
            for pct in (25, 50, 99):
                add(slot, story, f"{form} cut at {pct}%", ("bytes", lambda b=b, pct=pct: b[:len(b) * pct // 100]))
            for seed in range(1, 5):
                add(slot, story, f"{form} flipped bits #{seed}",
                    ("bytes", lambda b=b, seed=seed: flipped(b, seed * 1000 + len(b))))
            add(slot, story, f"{form} + 100 MB of junk", ("junk", b))
    # Pictures whose codes name far more than their pixels, in every picture slot.
    coded = write_code_costly_pictures(inputs, lambda kind: any(fnmatch.fnmatch(kind, g) for g in kind_globs))
    for slot, story in picture_slots:
        if any(fnmatch.fnmatch(slot, g) for g in globs):
            for kind, path in coded.items():
                add(slot, story, kind, ("file", path))
    number(jobs)
    return jobs


def number(jobs):
    for n, job in enumerate(jobs):
        job.n = n


TOGETHER = {"pictures": "every picture", "sounds": "every sound", "both": "every file"}


def build_together_jobs(args, big, mp3, wav10):
    """The worst kinds in every slot of their sort at once: the game for the
    slots it loads at start-up, the story probe for all of them."""
    jobs = []
    term_rng = random.Random(8)
    picture_kinds = [(kind, ("file", path)) for kind, path in big.items()]
    sound_kinds = [(kind, ("file", path)) for kind, path in mp3.items()] + [("wav-9.9s", ("file", wav10))]
    runs = ([("pictures", p, None) for p in picture_kinds] + [("sounds", None, s) for s in sound_kinds] +
            [("both", p, s) for p in picture_kinds for s in sound_kinds])
    for sort, picture, sound in runs:
        kind = " + ".join(k for k, _ in filter(None, (picture, sound)))
        for story in (False, True):
            damages = []
            if picture:
                damages += [(slot, picture[1]) for slot in START_PICTURES + (STORY_PICTURES if story else [])]
            if sound:
                damages += [(slot, sound[1]) for slot in START_SOUNDS + (STORY_SOUNDS if story else [])]
            name = TOGETHER[sort] + (" (story)" if story else "")
            jobs.append(Job(name, kind, story, damages))
            if not args.no_term:
                jobs.append(Job(name, kind + " +SIGTERM", story, damages, term_rng.uniform(0.0, 1.2)))
    number(jobs)
    return jobs


def write_wav10(inputs):
    """The longest sound decoded whole: just under 10 s, 44.1 kHz stereo, a tone."""
    path = os.path.join(inputs, "tone-9.9s.wav")
    rate, n = 44100, 44100 * 99 // 10
    one = [struct.pack("<hh", int(8000 * math.sin(i * 0.06)), int(8000 * math.sin(i * 0.06))) for i in range(2100)]
    samples = b"".join(one[i % 2100] for i in range(n))  # 0.06 * 2100 is close to a whole number of turns
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16) + b"data" +
                struct.pack("<I", len(samples)) + samples)
    return path


def link_tree(pristine, data, leave_out):
    os.mkdir(data)
    for name in os.listdir(pristine):
        if name not in leave_out:
            os.link(os.path.join(pristine, name), os.path.join(data, name))


def put_damage(path, make, junk):
    what = make[0]
    if what == "missing":
        return
    if what == "bytes":
        with open(path, "wb") as f:
            f.write(make[1]() if callable(make[1]) else make[1])
    elif what == "file":
        os.link(make[1], path)
    elif what == "junk":
        with open(path, "wb") as f, open(junk, "rb") as j:
            f.write(make[1])
            shutil.copyfileobj(j, f, 1 << 20)
    elif what == "dir":
        os.mkdir(path)
    elif what == "fifo":
        os.mkfifo(path)
    elif what == "link":
        os.symlink(make[1], path)


def run_one(job, work, junk):
    build = os.path.join(work, "build")
    run_dir = os.path.join(work, "runs", str(job.n))
    os.makedirs(run_dir)
    try:
        link_tree(os.path.join(build, "data"), os.path.join(run_dir, "data"), {slot for slot, _ in job.damages})
        for slot, make in job.damages:
            put_damage(os.path.join(run_dir, "data", slot), make, junk)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        if job.story:
            argv, marker = [os.path.join(build, "bench", "story_assets_probe")], b"story-probe: done"
        else:
            argv, marker = [os.path.join(build, "sulvaneth")], b"startup-probe:"
            env["LD_PRELOAD"] = os.path.join(build, "bench", "libstartup_probe.so")
            if job.term_at is None:
                env["SULVANETH_PROBE_EXIT"] = "1"
        return watch(job, argv, env, run_dir, marker)
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


def child_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            kids = f.read().split()
        return int(kids[0]) if kids else None
    except OSError:
        return None


def watch(job, argv, env, run_dir, marker):
    """Runs the program under GNU time, reading its stderr as it comes; returns
    the figures. GNU time gives the peak RSS of the program alone: a program
    started straight from this (big) Python process would count its peak too."""
    timing = os.path.join(run_dir, "time.txt")
    t0 = time.monotonic()
    p = subprocess.Popen(["/usr/bin/time", "-f", "%M %x", "-o", timing] + argv, cwd=run_dir, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         start_new_session=True)
    fd = p.stderr.fileno()
    os.set_blocking(fd, False)
    kept, total = bytearray(), 0
    title_s = term_sent = None
    killed = None
    while True:
        now = time.monotonic() - t0
        if job.term_at is not None and term_sent is None and now >= job.term_at:
            game = child_of(p.pid)
            if game:
                os.kill(game, signal.SIGTERM)
                term_sent = now
        if now > HARD_SECONDS:
            killed = "still running after %.0f s" % HARD_SECONDS
            break
        if total > 16 * STDERR_BYTES:
            killed = "floods stderr"
            break
        wait = 0.005 if job.term_at is not None and term_sent is None else 0.2
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            continue
        if not chunk:
            break
        total += len(chunk)
        if len(kept) < 4 * STDERR_BYTES:
            kept += chunk
        if title_s is None and marker in kept:
            title_s = time.monotonic() - t0
    while True:  # stderr is closed; the end should follow at once
        if killed or time.monotonic() - t0 > HARD_SECONDS:
            killed = killed or "still running after %.0f s" % HARD_SECONDS
            os.killpg(p.pid, signal.SIGKILL)
        if p.poll() is not None:
            break
        time.sleep(0.005)
    end_s = time.monotonic() - t0
    p.stderr.close()
    peak_kb, ended_by = 0, "no report from time"
    try:
        with open(timing) as f:
            lines = f.read().splitlines()
        peak_kb, code = (int(v) for v in lines[-1].split())
        ended_by = lines[0] if len(lines) > 1 else "code %d" % code
    except (OSError, ValueError, IndexError):
        pass
    try:
        with open(os.path.join(run_dir, "AppLog.txt"), "rb") as f:
            app_log = f.read()
    except OSError:
        app_log = b""
    return figures(job, ended_by, peak_kb, total, bytes(kept), app_log, title_s, end_s, term_sent, killed)


def figures(job, ended_by, peak_kb, stderr_bytes, err, app_log, title_s, end_s, term_sent, killed):
    flags = []
    if killed:
        flags.append(killed)
    signalled = ended_by.startswith("Command terminated by signal")
    term_s = None
    if term_sent is not None:
        term_s = end_s - term_sent
        if term_s > TERM_SECONDS:
            flags.append("took %.2f s to end after SIGTERM" % term_s)
        elif signalled and not ended_by.endswith(" %d" % signal.SIGTERM):
            flags.append(ended_by)
    else:
        if title_s is None and not killed:
            lines = [l for l in err.decode("latin-1").splitlines() if l.startswith("sulvaneth: ")]
            if signalled or not lines or ended_by == "code 0":
                flags.append("ended before the title (%s) without a message" % ended_by)
            else:  # a clear message, but the title was the aim: list it
                flags.append("ended before the title (%s): %s" % (ended_by, lines[-1][:100]))
        elif title_s is not None and title_s > TITLE_SECONDS:
            flags.append("title after %.2f s" % title_s)
    if peak_kb >= PEAK_KB:
        flags.append("peak RSS %.1f MB" % (peak_kb / 1024))
    if stderr_bytes >= STDERR_BYTES:
        flags.append("%d bytes on stderr" % stderr_bytes)
    for slot, _ in job.damages:
        path = b"./data/" + slot.encode()
        said = [l for l in err.splitlines() if l.startswith(b"sulvaneth: ") and path in l]
        logged = [l for l in app_log.splitlines() if path in l]
        if len(said) > 1:
            flags.append("%d lines name %s" % (len(said), slot))
        if job.named_once and term_sent is None and not said and not killed:
            flags.append("no line names the file")
        if len(logged) != len(said) and not killed:
            flags.append("%d lines on stderr but %d in AppLog.txt for %s" % (len(said), len(logged), slot))
    return {"slot": job.slot, "kind": job.kind, "title_s": title_s, "end_s": end_s, "peak_kb": peak_kb,
            "stderr": stderr_bytes, "term_s": term_s, "flags": flags}


# ---- the report -----------------------------------------------------------------

def report(results, path):
    with open(path, "w") as f:
        f.write("slot\tkind\ttitle_s\tend_s\tpeak_kb\tstderr_bytes\tterm_s\tflags\n")
        for r in results:
            f.write("%s\t%s\t%s\t%.3f\t%d\t%d\t%s\t%s\n" % (
                r["slot"], r["kind"], "-" if r["title_s"] is None else "%.3f" % r["title_s"], r["end_s"],
                r["peak_kb"], r["stderr"], "-" if r["term_s"] is None else "%.3f" % r["term_s"],
                "; ".join(r["flags"])))
    by_slot = {}
    for r in results:
        by_slot.setdefault(r["slot"], []).append(r)
    print("%-21s %5s %9s %-36s %9s %-36s %8s %8s %6s" % ("slot", "runs", "title s", "(worst kind)", "peak MB",
                                                        "(worst kind)", "stderr", "TERM s", "failed"))
    order = (START_PICTURES + STORY_PICTURES + START_SOUNDS + STORY_SOUNDS +
             [n + s for n in TOGETHER.values() for s in ("", " (story)")])
    for slot in sorted(by_slot, key=order.index):
        rs = by_slot[slot]
        timed = [r for r in rs if r["title_s"] is not None and r["term_s"] is None]
        slow = max(timed, key=lambda r: r["title_s"]) if timed else None
        big = max(rs, key=lambda r: r["peak_kb"])
        termed = [r["term_s"] for r in rs if r["term_s"] is not None]
        print("%-21s %5d %9s %-36s %9.1f %-36s %8d %8s %6d" % (
            slot, len(rs), "%.2f" % slow["title_s"] if slow else "-", (slow["kind"] if slow else "")[:36],
            big["peak_kb"] / 1024, big["kind"][:36], max(r["stderr"] for r in rs),
            "%.2f" % max(termed) if termed else "-", sum(1 for r in rs if r["flags"])))
    failed = [r for r in results if r["flags"]]
    print("\n%d runs, %d failed" % (len(results), len(failed)))
    for r in failed:
        print("FAIL %s [%s]: %s" % (r["slot"], r["kind"], "; ".join(r["flags"])))
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=10)
    ap.add_argument("--cut-step", type=int, default=1)
    ap.add_argument("--slots", default="")
    ap.add_argument("--kinds", default="")
    ap.add_argument("--no-term", action="store_true")
    ap.add_argument("--together", action="store_true")
    args = ap.parse_args()
    data = os.path.join(args.work, "build", "data")
    for name in START_PICTURES + STORY_PICTURES + START_SOUNDS + STORY_SOUNDS:
        if not os.path.isfile(os.path.join(data, name)):
            sys.exit("no %s in the build's data folder" % name)
    inputs, big, mp3, junk = make_inputs(args.work, data, START_PICTURES + STORY_PICTURES,
                                         START_SOUNDS + STORY_SOUNDS)
    if args.together:
        jobs = build_together_jobs(args, big, mp3, write_wav10(inputs))
    else:
        jobs = build_jobs(args, inputs, big, mp3, junk)
    os.makedirs(os.path.join(args.work, "runs"), exist_ok=True)
    log("%d runs, %d at a time" % (len(jobs), args.jobs))
    results, done, lock = [], [0], threading.Lock()
    started = time.monotonic()

    def one(job):
        r = run_one(job, args.work, junk)
        with lock:
            done[0] += 1
            if done[0] % 500 == 0:
                log("%d/%d runs, %.0f s" % (done[0], len(jobs), time.monotonic() - started))
            if r["flags"]:
                log("FAIL %s [%s]: %s" % (r["slot"], r["kind"], "; ".join(r["flags"])))
        return r

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(one, jobs))
    log("all runs in %.0f s" % (time.monotonic() - started))
    sys.exit(report(results, os.path.join(args.work, "results.tsv")))


if __name__ == "__main__":
    main()
