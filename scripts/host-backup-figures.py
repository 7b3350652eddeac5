#!/usr/bin/env python3
"""Figures a photo from the output of scripts/host-backup.sh.

    scripts/host-backup-figures.py LOG [--window FROM TO] [--library N]

Prints, from the first line (the app started and signed in, before the import) to the last:
bytes written and CPU a photo backed up, peak resident size and the load seen; where the backup's
store came to hold the whole library (the import's end: the host's copy of the photos into the
device library and the backup's recording of each); and, with --window, the same figures between
two photo counts. A run stopped before the end (20,000 photos take about thirteen hours) gives,
with --library N, the whole run's figures a photo taken as what was spent up to the import's end
plus the window's figures for each photo left.
"""
import argparse
import re
import sys

LINE = re.compile(r"(\d+) s: (\d+) backed up, (\d+) recorded, write_bytes (\d+), utime\+stime (\d+) ticks, "
                  r"VmHWM (\d+) kB, load ([\d.]+)")


def samples(path):
    rows = []
    with open(path, encoding="utf-8") as log:
        for line in log:
            match = LINE.match(line)
            if match:
                t, done, recorded, written, ticks, hwm, load = match.groups()
                rows.append({"t": int(t), "done": int(done), "recorded": int(recorded), "written": int(written),
                             "ticks": int(ticks), "hwm": int(hwm), "load": float(load)})
    return rows


def between(rows, first, last):
    photos = last["done"] - first["done"]
    if photos <= 0:
        return None
    loads = [row["load"] for row in rows if first["t"] <= row["t"] <= last["t"]]
    return {"photos": photos, "kib": (last["written"] - first["written"]) / photos / 1024,
            "ms": (last["ticks"] - first["ticks"]) * 10 / photos, "load": (min(loads), max(loads))}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("log")
    parser.add_argument("--window", nargs=2, type=int, metavar=("FROM", "TO"))
    parser.add_argument("--library", type=int, metavar="N")
    args = parser.parse_args()
    rows = samples(args.log)
    if len(rows) < 2:
        sys.exit(f"{args.log}: fewer than two lines of figures")
    start, end = rows[0], rows[-1]
    whole = between(rows, start, end)
    if whole:
        print(f"whole run: {whole['photos']} photos in {end['t']} s, {whole['kib']:.1f} KiB and {whole['ms']:.1f} ms "
              f"a photo, peak {end['hwm'] / 1024:.1f} MiB, load {whole['load'][0]}-{whole['load'][1]}")
    library = args.library or max(row["recorded"] for row in rows)
    imported = next((row for row in rows if row["recorded"] >= library), None)
    if imported:
        print(f"import's end: {imported['recorded']} recorded at {imported['t']} s, photo {imported['done']}: "
              f"{(imported['written'] - start['written']) / 2**20:.1f} MiB and "
              f"{(imported['ticks'] - start['ticks']) / 100:.1f} s of CPU since the first line")
    else:
        print(f"import not over: {end['recorded']} of {library} recorded")
    if not args.window:
        return
    low, high = args.window
    first = next((row for row in rows if row["done"] >= low), None)
    last = next((row for row in rows if row["done"] >= high), None)
    part = between(rows, first, last) if first and last else None
    if not part:
        sys.exit(f"the log does not reach photos {low} to {high}")
    print(f"photos {first['done']}-{last['done']}: {part['kib']:.1f} KiB and {part['ms']:.1f} ms a photo, "
          f"load {part['load'][0]}-{part['load'][1]}")
    if args.library and imported and end["done"] < args.library:
        left = args.library - imported["done"]
        kib = ((imported["written"] - start["written"]) / 1024 + left * part["kib"]) / args.library
        ms = ((imported["ticks"] - start["ticks"]) * 10 + left * part["ms"]) / args.library
        print(f"whole run of {args.library}, up to the import's end as run and the {left} photos left at the "
              f"window's figures: {kib:.1f} KiB and {ms:.1f} ms a photo")


if __name__ == "__main__":
    main()
