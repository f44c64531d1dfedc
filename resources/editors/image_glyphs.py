#!/usr/bin/env python3
"""Draws the image editor's menu images and the BLOB editor's icons as BMP
files (24-bit). Olive (128, 128, 0) is the transparent colour of both sets.
Run from this folder: python3 image_glyphs.py"""
import struct

PALETTE = {
    '.': (128, 128, 0),    # transparent
    'k': (0, 0, 0),
    'w': (255, 255, 255),
    'g': (128, 128, 128),
    'l': (192, 192, 192),
    'r': (192, 0, 0),
    'b': (0, 0, 128),
    'B': (64, 96, 192),
    'y': (240, 200, 64),
    'Y': (176, 128, 0),
    'G': (0, 128, 0),
    's': (96, 160, 224),
}


def write_bmp(path, rows):
    h = len(rows)
    w = len(rows[0])
    assert all(len(r) == w for r in rows), path
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = PALETTE[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


MENU = {
    'cut': [
        '................',
        '....k.....k.....',
        '....k.....k.....',
        '....k.....k.....',
        '.....k...k......',
        '.....k...k......',
        '......k.k.......',
        '.......k........',
        '......k.k.......',
        '....rrr.rrr.....',
        '...r..r.r..r....',
        '...r..r.r..r....',
        '...r..r.r..r....',
        '....rr...rr.....',
        '................',
        '................',
    ],
    'copy': [
        '................',
        '.kkkkkk.........',
        '.kwwwwkk........',
        '.kwkkwkwk.......',
        '.kwwwwkkkkkkk...',
        '.kwkkkkwwwwkkk..',
        '.kwwwwkwkkwkwk..',
        '.kwkkkkwwwwkkkk.',
        '.kwwwwkwkkkwwwk.',
        '.kkkkkkwwwwwwwk.',
        '......kwkkkkkwk.',
        '......kwwwwwwwk.',
        '......kwkkkkkwk.',
        '......kwwwwwwwk.',
        '......kkkkkkkkk.',
        '................',
    ],
    'paste': [
        '................',
        '.....kkkkk......',
        '.kkkkyyyyykkkk..',
        '.kYYkkkkkkkYYk..',
        '.kYYYYYYYYYYYk..',
        '.kYYYYkkkkkkkkk.',
        '.kYYYYkwwwwwwwk.',
        '.kYYYYkwkkkkkwk.',
        '.kYYYYkwwwwwwwk.',
        '.kYYYYkwkkkkkwk.',
        '.kYYYYkwwwwwwwk.',
        '.kYYYYkwkkkkkwk.',
        '.kkkkkkwwwwwwwk.',
        '......kkkkkkkkk.',
        '................',
        '................',
    ],
    'delete': [
        '................',
        '................',
        '..rr.......rr...',
        '..rrr.....rrr...',
        '...rrr...rrr....',
        '....rrr.rrr.....',
        '.....rrrrr......',
        '......rrr.......',
        '.....rrrrr......',
        '....rrr.rrr.....',
        '...rrr...rrr....',
        '..rrr.....rrr...',
        '..rr.......rr...',
        '................',
        '................',
        '................',
    ],
    'load': [
        '................',
        '................',
        '..kkkk..........',
        '.kyyyyk.........',
        '.kyyyyykkkkkkk..',
        '.kyyyyyyyyyyyk..',
        '.kyykkkkkkkkkkkk',
        '.kyykYYYYYYYYYk.',
        '.kykYYYYYYYYYk..',
        '.kykYYYYYYYYYk..',
        '.kkYYYYYYYYYk...',
        '.kkYYYYYYYYYk...',
        '.kkkkkkkkkkk....',
        '................',
        '................',
        '................',
    ],
    'save': [
        '................',
        '.kkkkkkkkkkkkkk.',
        '.kbklllllllkbbk.',
        '.kbklllllllkbbk.',
        '.kbklllllllkbbk.',
        '.kbklllllllkbbk.',
        '.kbbkkkkkkkbbbk.',
        '.kbbbbbbbbbbbbk.',
        '.kbbkkkkkkkkbbk.',
        '.kbbkwwwwwwkbbk.',
        '.kbbkwkkkkwkbbk.',
        '.kbbkwwwwwwkbbk.',
        '.kbbkwkkkkwkbbk.',
        '.kkkkkkkkkkkkkk.',
        '................',
        '................',
    ],
}

# 18 x 16; the _NULL forms are the same outline without content.
BLOB = {
    'blob': [
        '..................',
        '..................',
        '..kkkkkkkkkkkkkk..',
        '..kwwwwwwwwwwwwk..',
        '..kwbbwwbwwbbwwk..',
        '..kwbwbwbwwbwbwk..',
        '..kwbbwwbwwbbwwk..',
        '..kwbwbwbwwbwbwk..',
        '..kwbbwwbbwbbwwk..',
        '..kwwwwwwwwwwwwk..',
        '..kwbwwbbbwbbwwk..',
        '..kwbwwbwbwbwbwk..',
        '..kwbwwbbbwbbwwk..',
        '..kwwwwwwwwwwwwk..',
        '..kkkkkkkkkkkkkk..',
        '..................',
    ],
    'memo': [
        '..................',
        '...kkkkkkkkkk.....',
        '...kwwwwwwwwkk....',
        '...kwkkkkkkwkwk...',
        '...kwwwwwwwwkkkk..',
        '...kwkkkkkkkkwwk..',
        '...kwwwwwwwwwwwk..',
        '...kwkkkkkkkkkwk..',
        '...kwwwwwwwwwwwk..',
        '...kwkkkkkkkwwwk..',
        '...kwwwwwwwwwwwk..',
        '...kwkkkkkkkkkwk..',
        '...kwwwwwwwwwwwk..',
        '...kkkkkkkkkkkkk..',
        '..................',
        '..................',
    ],
    'pict': [
        '..................',
        '..................',
        '.kkkkkkkkkkkkkkkk.',
        '.kssssssssssssssk.',
        '.ksssssssssssyysk.',
        '.kssssssssssyyyyk.',
        '.kssssGssssssyysk.',
        '.ksssGGGssssssssk.',
        '.kssGGGGGsssGsssk.',
        '.ksGGGGGGGsGGGssk.',
        '.kGGGGGGGGGGGGGGk.',
        '.kGGGGGGGGGGGGGGk.',
        '.kkkkkkkkkkkkkkkk.',
        '..................',
        '..................',
        '..................',
    ],
    'ole': [
        '..................',
        '..................',
        '..kkkkkkkkkkkkkk..',
        '..kwwwwwwwwwwwwk..',
        '..kwwwwwrwwwwwwk..',
        '..kwwwwrrrwwwwwk..',
        '..kwwwrrrrrwwwwk..',
        '..kwwrrrrrrrwwwk..',
        '..kwwwrrrrrwwbwk..',
        '..kwwwwrrrwwbbwk..',
        '..kwwwwwrwwbbbwk..',
        '..kwwwwwwwbbbbwk..',
        '..kwwwwwwwwwwwwk..',
        '..kkkkkkkkkkkkkk..',
        '..................',
        '..................',
    ],
}


def fix_width(rows, w):
    return [(r + '.' * w)[:w] for r in rows]


def null_form(rows):
    # Keep the outline (black), grey it, drop the content.
    out = []
    for r in rows:
        out.append(''.join('g' if ch == 'k' else ('w' if ch != '.' else '.') for ch in r))
    return out


if __name__ == '__main__':
    for name, rows in MENU.items():
        write_bmp('vlmenuimage_%s.bmp' % name, fix_width(rows, 16))
    for name, rows in BLOB.items():
        rows = fix_width(rows, 18)
        write_bmp('vlbmblob_%s.bmp' % name, rows)
        write_bmp('vlbmblob_%s_null.bmp' % name, null_form(rows))
