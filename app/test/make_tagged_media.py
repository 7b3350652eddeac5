#!/usr/bin/env python3
"""Writes media files whose bytes carry what a camera or a tagger writes, into DIR:
  shot-2024-07-14.jpg  EXIF orientation 6 (held upright), taken 2024:07:14 10:30:00
  shot-2023-01-01.jpg  EXIF orientation 8, taken 2023:01:01 08:00:00
  shot-2025-05-05.jpg  EXIF orientation 1, taken 2025:05:05 12:00:00
  nocturne.mp3         ID3v2.3 artist "Night Trio", album "Blue Hours", 40 silent MPEG frames
Each JPEG is its start, an EXIF block (big-endian TIFF) and its end: what a reader of EXIF takes.
Usage: make_tagged_media.py DIR"""
import struct
import sys


def exif_block(orientation, taken):
    # IFD0: Orientation (SHORT), the EXIF IFD's offset (LONG); the EXIF IFD: DateTimeOriginal (ASCII).
    date = taken.encode('ascii') + b'\0'
    ifd0_at = 8
    exif_at = ifd0_at + 2 + 2 * 12 + 4
    date_at = exif_at + 2 + 12 + 4
    tiff = b'MM\0\x2a' + struct.pack('>I', ifd0_at)
    tiff += struct.pack('>H', 2)
    tiff += struct.pack('>HHIHH', 0x0112, 3, 1, orientation, 0)
    tiff += struct.pack('>HHII', 0x8769, 4, 1, exif_at)
    tiff += struct.pack('>I', 0)
    tiff += struct.pack('>H', 1) + struct.pack('>HHII', 0x9003, 2, len(date), date_at) + struct.pack('>I', 0)
    tiff += date
    body = b'Exif\0\0' + tiff
    return b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body


def mp3(frames, count):
    tag = b''
    for frame_id, value in frames:
        text = b'\0' + value.encode('latin-1')
        tag += frame_id.encode('ascii') + struct.pack('>I', len(text)) + b'\0\0' + text
    size = len(tag)
    syncsafe = bytes((size >> shift) & 0x7f for shift in (21, 14, 7, 0))
    return b'ID3\x03\0\0' + syncsafe + tag + (b'\xff\xfb\x90\x00' + b'\0' * 413) * count


def main():
    folder = sys.argv[1]
    for name, orientation, taken in (('shot-2024-07-14.jpg', 6, '2024:07:14 10:30:00'),
                                     ('shot-2023-01-01.jpg', 8, '2023:01:01 08:00:00'),
                                     ('shot-2025-05-05.jpg', 1, '2025:05:05 12:00:00')):
        with open('%s/%s' % (folder, name), 'wb') as out:
            out.write(b'\xff\xd8' + exif_block(orientation, taken) + b'\xff\xd9')
    with open('%s/nocturne.mp3' % folder, 'wb') as out:
        out.write(mp3([('TPE1', 'Night Trio'), ('TALB', 'Blue Hours'), ('TIT2', 'Nocturne')], 40))


if __name__ == '__main__':
    main()
