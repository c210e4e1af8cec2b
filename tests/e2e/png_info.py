"""Reads an 8-bit RGB PNG (as the tools write them) with the standard library.

usage: png_info.py FILE            prints "WIDTH HEIGHT"
       png_info.py FILE x,y ...    prints each pixel as R,G,B
Imported: read(path) -> (width, height, rows of bytes).
"""
import struct
import sys
import zlib


def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', f"{path}: not a PNG"
    at, idat, w = 8, b'', None
    while at < len(data):
        n, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert (depth, ctype, interlace) == (8, 2, 0), f"{path}: not 8-bit RGB"
        elif kind == b'IDAT':
            idat += body
        at += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows


if __name__ == '__main__':
    w, h, rows = read(sys.argv[1])
    if len(sys.argv) == 2:
        print(w, h)
    for xy in sys.argv[2:]:
        x, y = map(int, xy.split(','))
        print(','.join(map(str, rows[y][x * 3:x * 3 + 3])))
