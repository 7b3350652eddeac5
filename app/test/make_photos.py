#!/usr/bin/env python3
"""Writes COUNT PNG photos of random pixels, each different, into DIR: "photo<number>.png" for the
numbers FIRST, FIRST + 1, ..., written with DIGITS digits; each WIDTH x HEIGHT, its pixels from the
seed of its number.
Usage: make_photos.py DIR FIRST COUNT WIDTH HEIGHT DIGITS"""
import random
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


def main():
    folder, first, count, width, height, digits = sys.argv[1], *map(int, sys.argv[2:7])
    for number in range(first, first + count):
        rng = random.Random(number)
        rows = b''.join(b'\0' + bytes(rng.getrandbits(8) for _ in range(width * 3)) for _ in range(height))
        with open('%s/photo%0*d.png' % (folder, digits, number), 'wb') as out:
            out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                      chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    main()
