#!/usr/bin/env python3
"""Every piece of a scrambled board shows the very device pixels of its home place.

  pieces_exact.py WHOLE.ppm SCRAMBLED.ppm RATIO BOARD_X BOARD_Y TILE_W TILE_H GRID BLANK HOMES...

Both pictures are shots of the whole window (binary PPM), the first of the picture shown whole
before the scramble, the second of the board in play. BOARD_X, BOARD_Y: the board's place in
the window in logical pixels; HOMES: the home position of each cell's piece (-1 none); BLANK
the sliding puzzle's blank cell. A cell's inside, off its grid lines, is compared with its
piece's home place in the whole picture, at the best of the shifts of up to one device pixel.
Prints the pieces that differ and the largest mean difference; exits 1 if any differs.
"""
import math
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def main():
    whole, played = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
    r = float(sys.argv[3])
    bx, by, tw, th, n, blank = (int(v) for v in sys.argv[4:10])
    homes = [int(v) for v in sys.argv[10:10 + n * n]]
    w = whole[0]
    assert (whole[0], whole[1]) == (played[0], played[1]), "the two shots differ in size"
    lw = max(1, math.ceil(r - 1e-9))
    ox, oy = round((bx + 3) * r), round((by + 3) * r)  # inside the window's 3-pixel border

    def cell(p):  # the inside of cell p in device pixels: x0, y0, x1, y1
        c, row = p % n, p // n
        return (ox + round(c * tw * r) + lw, oy + round(row * th * r) + lw,
                ox + round((c + 1) * tw * r) - lw, oy + round((row + 1) * th * r) - lw)

    def row(img, x, y, length):
        i = (y * w + x) * 3
        return img[2][i:i + 3 * length]

    differ, worst = [], 0.0
    for p, home in enumerate(homes):
        if home < 0 or p == blank:
            continue
        x0, y0, x1, y1 = cell(p)
        hx0, hy0, hx1, hy1 = cell(home)
        best = None
        for sy in (-1, 0, 1):
            for sx in (-1, 0, 1):
                cw, ch = min(x1 - x0, hx1 - hx0) - 1, min(y1 - y0, hy1 - hy0) - 1
                total = count = 0
                for y in range(1, ch):
                    a = row(played, x0 + 1, y0 + y, cw - 1)
                    b = row(whole, hx0 + 1 + sx, hy0 + y + sy, cw - 1)
                    if a != b:
                        total += sum(abs(u - v) for u, v in zip(a, b))
                    count += len(a)
                mean = total / max(count, 1)
                best = mean if best is None else min(best, mean)
                if best == 0:
                    break
            if best == 0:
                break
        if best:
            differ.append(p)
            worst = max(worst, best)
    print(f"{len(differ)} pieces differ; the worst by a mean of {worst:.1f}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
