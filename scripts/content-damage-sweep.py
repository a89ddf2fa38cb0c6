#!/usr/bin/env python3
"""content-damage-sweep.py - damages copies of a content set one way each, as
an author's slip or a bad copy would (truncations, a flipped byte in a 3DS
chunk's id or length, a bitmap header byte, a line of a scene file or the
texture list deleted or given twice), and tells for each whether the show
visibly changes and whether contentcheck says so.

    scripts/content-damage-sweep.py BIN [--baseline CONTENTCHECK] [--out DIR]

BIN is a build's bin folder: its content (texture.dat, data/, textures/), its
contentcheck and its capture. The show is judged by capture's stills (small,
at 23 moments across the show) against those of the undamaged content: it
changes when capture fails (the program ends at start-up), when it shows a
box, or when a still has more than MIN_PIXELS pixels that differ by more than
MIN_LEVELS in a channel. With --baseline, another build's contentcheck runs
on every copy too, and its lines are compared with BIN's: where they differ,
BIN's must only add lines. The music is not damaged here.

Writes DIR/sweep.tsv (one line a copy) and prints the figures. Needs Python 3
only (the PNG stills are decoded here, with zlib).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SHOTS = "5,15,22,32,45,52,62,70,80,90,98,105,112,122,130,138,150,158,170,182,190,200,206"
SIZE = "200x150"
MIN_LEVELS = 24  # a channel difference that shows
MIN_PIXELS = 6   # pixels of one still that must differ so

# 3DS chunks whose id and length are damaged, the first of each in a file.
CHUNKS = {0x3D3D: "editor", 0x4000: "object block", 0x4100: "triangle mesh",
          0x4110: "vertex list", 0x4120: "face list", 0x4140: "mapping list"}


def png_pixels(path):
    """Rows of (r, g, b) bytes of an 8-bit PNG (grey, RGB, RGBA or palette)."""
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", None
    width = height = colour = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0, path
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if colour == 3:
            rgb = bytearray()
            for index in line:
                rgb += palette[index * 3:index * 3 + 3]
        elif colour in (0, 4):
            rgb = bytearray()
            for i in range(0, stride, channels):
                rgb += bytes([line[i]] * 3)
        else:
            rgb = bytearray()
            for i in range(0, stride, channels):
                rgb += line[i:i + 3]
        rows.append(bytes(rgb))
    return rows


DECODED = {}


def png_rows(png):
    if png not in DECODED:
        path = os.path.join(tempfile.gettempdir(), f"damage-sweep-{os.getpid()}.png")
        with open(path, "wb") as f:
            f.write(png)
        DECODED[png] = png_pixels(path)
        os.remove(path)
    return DECODED[png]


def stills_differ(png_a, png_b):
    if png_a == png_b:
        return False
    a, b = png_rows(png_a), png_rows(png_b)
    if len(a) != len(b):
        return True
    differing = 0
    for row_a, row_b in zip(a, b):
        if row_a == row_b:
            continue
        for i in range(0, len(row_a), 3):
            if max(abs(row_a[i + k] - row_b[i + k]) for k in range(3)) > MIN_LEVELS:
                differing += 1
                if differing >= MIN_PIXELS:
                    return True
    return False


def chunks(data, start, end):
    """(offset, id, length) of every chunk as the file nests them."""
    pos = start
    while pos + 6 <= end:
        cid, length = struct.unpack_from("<HI", data, pos)
        yield pos, cid, length
        if length < 6:
            return
        stop = min(pos + length, end)
        if cid in (0x4D4D, 0x3D3D, 0x4100):
            yield from chunks(data, pos + 6, stop)
        elif cid == 0x4000:
            name_end = data.find(b"\0", pos + 6, stop)
            if name_end >= 0:
                yield from chunks(data, name_end + 1, stop)
        elif cid == 0x4120 and pos + 8 <= stop:
            count = struct.unpack_from("<H", data, pos + 6)[0]
            yield from chunks(data, pos + 8 + 8 * count, stop)
        pos += length


def damages(content):
    """(name, file relative to the content, damaged bytes) for every copy."""
    out = []
    data_dir = os.path.join(content, "data")
    for name in sorted(os.listdir(data_dir)):
        path = os.path.join(data_dir, name)
        rel = "data/" + name
        data = open(path, "rb").read()
        if name.lower().endswith(".3ds"):
            seen = set()
            for pos, cid, _ in chunks(data, 0, len(data)):
                if cid not in CHUNKS or cid in seen:
                    continue
                seen.add(cid)
                flipped = bytearray(data)
                flipped[pos] ^= 0x01
                out.append((f"{rel}: {CHUNKS[cid]} id flipped", rel, bytes(flipped)))
                longer = bytearray(data)
                longer[pos + 2] ^= 0x10
                out.append((f"{rel}: {CHUNKS[cid]} length flipped", rel, bytes(longer)))
            out.append((f"{rel}: cut to half", rel, data[:len(data) // 2]))
            out.append((f"{rel}: last byte lost", rel, data[:-1]))
        elif name.lower().endswith(".dat"):
            lines = data.decode("latin-1").split("\n")[:-1]
            for i, line in enumerate(lines):
                kept = lines[:i] + lines[i + 1:]
                out.append((f"{rel}: line {i + 1} ({line}) deleted", rel,
                            ("\n".join(kept) + "\n").encode("latin-1")))
                twice = lines[:i + 1] + lines[i:]
                out.append((f"{rel}: line {i + 1} ({line}) given twice", rel,
                            ("\n".join(twice) + "\n").encode("latin-1")))
    texture_list = open(os.path.join(content, "texture.dat"), "rb").read().decode("latin-1")
    lines = texture_list.split("\n")[:-1]
    for i, line in enumerate(lines):
        out.append((f"texture.dat: line {i + 1} ({line}) deleted", "texture.dat",
                    ("\n".join(lines[:i] + lines[i + 1:]) + "\n").encode("latin-1")))
        out.append((f"texture.dat: line {i + 1} ({line}) given twice", "texture.dat",
                    ("\n".join(lines[:i + 1] + lines[i:]) + "\n").encode("latin-1")))
    for name in sorted(os.listdir(os.path.join(content, "textures"))):
        rel = "textures/" + name
        data = open(os.path.join(content, rel), "rb").read()
        out.append((f"{rel}: cut to half", rel, data[:len(data) // 2]))
        taller = bytearray(data)
        taller[22] ^= 0x01  # the height's low byte
        out.append((f"{rel}: height byte flipped", rel, bytes(taller)))
        deeper = bytearray(data)
        deeper[28] ^= 0x08  # the bit count: 24 becomes 16
        out.append((f"{rel}: bit count flipped", rel, bytes(deeper)))
    return out


def copy_of(content, root, rel, damaged):
    shutil.rmtree(root, ignore_errors=True)
    for folder in ("data", "textures"):
        os.makedirs(os.path.join(root, folder))
        for name in os.listdir(os.path.join(content, folder)):
            os.symlink(os.path.join(content, folder, name), os.path.join(root, folder, name))
    os.symlink(os.path.join(content, "texture.dat"), os.path.join(root, "texture.dat"))
    os.remove(os.path.join(root, rel))
    with open(os.path.join(root, rel), "wb") as f:
        f.write(damaged)


def stills(capture, content, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    env = dict(os.environ, LP_NUM_THREADS="1", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([capture, "--content", content, "--size", SIZE, "--shots", SHOTS, "--png", folder],
                         capture_output=True, text=True, env=env, timeout=300)
    boxes = [line for line in run.stderr.splitlines() if line and not line.startswith("capture:")]
    pictures = sorted(os.listdir(folder)) if run.returncode == 0 else []
    return run.returncode, boxes, {p: open(os.path.join(folder, p), "rb").read() for p in pictures}


def check(contentcheck, content):
    run = subprocess.run([contentcheck, content], capture_output=True, text=True, timeout=300)
    lines = run.stdout.splitlines()
    return lines[:-1]  # the summary names the folder, which differs between copies


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin")
    parser.add_argument("--baseline", help="another build's contentcheck, compared line by line")
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    content = os.path.abspath(args.bin)
    capture = os.path.join(content, "capture")
    contentcheck = os.path.join(content, "contentcheck")
    out = args.out or tempfile.mkdtemp(prefix="damage-sweep-")
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "copy")

    code, boxes, reference = stills(capture, content, os.path.join(out, "reference"))
    assert code == 0 and not boxes and reference, "the undamaged content does not play cleanly"
    assert not check(contentcheck, content), "the undamaged content does not check clean"

    cases = damages(content)
    figures = dict(copies=0, visible=0, visible_error=0, visible_warning=0, visible_missed=0,
                   unseen_reported=0, baseline_visible_reported=0, baseline_differs=0, baseline_not_prefix=0)
    with open(os.path.join(out, "sweep.tsv"), "w") as tsv:
        tsv.write("damage\tvisible\tcheck\tbaseline\tfirst line\n")
        for name, rel, damaged in cases:
            copy_of(content, work, rel, damaged)
            code, boxes, shots = stills(capture, work, os.path.join(out, "shots"))
            visible = code != 0 or bool(boxes) or shots.keys() != reference.keys() or any(
                stills_differ(shots[p], reference[p]) for p in reference)
            lines = check(contentcheck, work)
            errors = [l for l in lines if ": warning: " not in l]
            verdict = "error" if errors else "warning" if lines else "clean"
            base = "-"
            if args.baseline:
                base_lines = check(args.baseline, work)
                base = "error" if [l for l in base_lines if ": warning: " not in l] else \
                    "warning" if base_lines else "clean"
                if base_lines != lines:
                    figures["baseline_differs"] += 1
                    # Only added lines: the baseline's lines are all there, in order.
                    it = iter(lines)
                    if not all(any(l == m for m in it) for l in base_lines):
                        figures["baseline_not_prefix"] += 1
                        print(f"changed, not only added: {name}", file=sys.stderr)
                if visible and base != "clean":
                    figures["baseline_visible_reported"] += 1
            figures["copies"] += 1
            if visible:
                figures["visible"] += 1
                figures["visible_" + {"error": "error", "warning": "warning", "clean": "missed"}[verdict]] += 1
            elif lines:
                figures["unseen_reported"] += 1
            first = (errors or lines or [""])[0]
            tsv.write(f"{name}\t{'yes' if visible else 'no'}\t{verdict}\t{base}\t{first}\n")
            if visible and verdict == "clean":
                print(f"visible, not reported: {name}", file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    for key, value in figures.items():
        print(f"{key}: {value}")
    print(f"table: {os.path.join(out, 'sweep.tsv')}")


if __name__ == "__main__":
    main()
