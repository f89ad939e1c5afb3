#!/usr/bin/env python3
"""Draws the artwork of the default HTML themes and the rating pictures (no image library)."""
import math, struct, sys, zlib, os

def png(path, w, h, px):
    raw = b''.join(b'\0' + bytes(c for x in range(w) for c in px(x, y)) for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)

def gif(path, w, h, palette, idx):
    # Four colours, a clear code after every two pixels keeps every code three bits wide.
    codes = []
    pixels = [idx(x, y) for y in range(h) for x in range(w)]
    for i in range(0, len(pixels), 2):
        codes.append(4)
        codes.extend(pixels[i:i + 2])
    codes.append(5)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out.append(bits & 0xff); bits >>= 8; nbits -= 8
    if nbits:
        out.append(bits & 0xff)
    blocks = b''.join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    pal = b''.join(bytes(c) for c in palette)
    data = (b'GIF89a' + struct.pack('<HHBBB', w, h, 0x81, 0, 0) + pal
            + b'\x21\xf9\x04\x01\x00\x00\x00\x00'  # colour 0 transparent
            + b'\x2c' + struct.pack('<HHHHB', 0, 0, w, h, 0) + b'\x02' + blocks + b'\x00\x3b')
    open(path, 'wb').write(data)

def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts

def inside(pts, x, y):
    c = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c

def rating(path, n):
    stars = [star(8 + 16 * i, 8.5, 7.5) for i in range(5)]
    def px(x, y):
        for i, s in enumerate(stars):
            if inside(s, x + 0.5, y + 0.5):
                return (240, 180, 20) if i < n else (200, 200, 200)
        return (255, 255, 255)
    png(path, 80, 16, px)

def nopic(path):
    w, h = 130, 180
    def px(x, y):
        if x < 2 or y < 2 or x >= w - 2 or y >= h - 2:
            return (150, 150, 150)
        # a crossed frame: no picture
        if abs(x * h - y * w) < 2 * h or abs((w - x) * h - y * w) < 2 * h:
            return (190, 190, 190)
        return (235, 235, 235)
    png(path, w, h, px)

def preview(path, head, body, accent):
    w, h = 160, 120
    def px(x, y):
        if y < 18:
            return head
        if 10 <= x < 50 and 28 <= y < 84:
            return (200, 200, 200)
        if 60 <= x < 150 and y in range(30, 110, 9) and (y - 30) % 9 < 3:
            return accent
        return body
    png(path, w, h, px)

def back(path):
    def idx(x, y):
        # an arrow pointing left
        if 3 <= x <= 8 and abs(y - 7.5) <= x - 2.5:
            return 1
        if 8 < x <= 13 and 5 <= y <= 10:
            return 1
        return 0
    gif(path, 16, 16, [(255, 255, 255), (70, 70, 70), (0, 0, 0), (0, 0, 0)], idx)

if __name__ == '__main__':
    res = sys.argv[1]
    for n in range(6):
        rating(os.path.join(res, 'Img', '%d.png' % n), n)
    nopic(os.path.join(res, 'Img', 'nopic.png'))
    for kind in ('movie', 'book'):
        for theme, colours in (('gray', ((90, 90, 90), (238, 238, 238), (120, 120, 120))),
                               ('pdf', ((255, 255, 255), (255, 255, 255), (0, 0, 0)))):
            d = os.path.join(res, 'Html', kind, theme)
            os.makedirs(d, exist_ok=True)
            preview(os.path.join(d, 'preview.png'), *colours)
            back(os.path.join(d, 'back.gif'))
