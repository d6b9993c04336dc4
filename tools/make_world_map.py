#!/usr/bin/python3
"""Makes the built-in world map of the map view: land, lakes and country
boundaries from GSHHG 2.3 with its WDB borders (LGPL), read through GMT
(Debian packages gmt and gmt-gshhg-low; the latter holds the crude, low and
intermediate resolutions), coded as three varint path lists:

    tools/make_world_map.py photo_app/map/world_map.bin

GMT hands the shorelines out in bin-sized pieces. This script joins them back
into polygons (land and lakes; islands inside lakes are left out), closing
those cut at the date line along the world's edge, joins border pieces into
lines, simplifies every line to one tolerance, rounds every point to 1/200
degree and writes, for land, lakes and boundaries in turn: the path count,
then per path its point count and its points as zig-zag deltas (x longitude,
y latitude) from the previous point, starting from (0, 0) for each path.
Every integer is an unsigned LEB128 varint. Polygons end on their first point.
"""

import math
import subprocess
import sys
import tempfile

UNITS = 200  # points per degree
# Chosen for about 100,000 points in all at one level of detail: shores and
# borders come from the intermediate resolution, simplified alike.
TOLERANCE = 0.03  # degrees a simplified line may stray from the original
MIN_AREA = "100"  # km²: smaller islands and lakes are left out
MIN_LAKE_AREA = 300.0  # km²: lakes need more to show at world scale


def gmt_segments(args):
    """Runs `gmt coast -M` and returns [(level, [(lon, lat), ...]), ...]."""
    with tempfile.TemporaryDirectory() as work:  # GMT leaves a history file behind
        out = subprocess.run(["gmt", "coast", "-Rd", "-Di", "-M"] + args, check=True, cwd=work,
                             capture_output=True, text=True).stdout
    segments, current, level = [], None, 0
    for line in out.splitlines():
        if line.startswith(">"):
            level = int(line.rsplit(" ", 1)[1])
            current = []
            segments.append((level, current))
        elif line.strip():
            lon, lat = line.split()[:2]
            current.append((float(lon), float(lat)))
    return segments


def key(p):
    return (round(p[0] * 1e5), round(p[1] * 1e5))


def chain_shores(pieces):
    """Joins directed pieces end to start: closed rings and open chains."""
    starts = {}
    for i, piece in enumerate(pieces):
        starts.setdefault(key(piece[0]), []).append(i)
    used = [False] * len(pieces)
    rings, chains = [], []
    for i in range(len(pieces)):
        if used[i]:
            continue
        used[i] = True
        path = list(pieces[i])
        # Walk forward until the path closes or nothing continues it.
        while key(path[-1]) != key(path[0]) or len(path) < 2:
            nxt = [j for j in starts.get(key(path[-1]), []) if not used[j]]
            if not nxt:
                break
            used[nxt[0]] = True
            path.extend(pieces[nxt[0]][1:])
        if key(path[-1]) == key(path[0]) and len(path) > 2:
            rings.append(path)
        else:
            chains.append(path)
    # A chain may also continue backwards from its start: join chains whose
    # end meets another chain's start.
    merged = True
    while merged:
        merged = False
        by_start = {key(c[0]): n for n, c in enumerate(chains)}
        for n, c in enumerate(chains):
            m = by_start.get(key(c[-1]))
            if m is not None and m != n:
                c.extend(chains[m][1:])
                del chains[m]
                merged = True
                break
            if m == n:
                rings.append(c)
                del chains[n]
                merged = True
                break
    return rings, chains


def perimeter_position(p):
    """Position along the world's edge, clockwise from the top-left corner."""
    x, y = p
    if abs(y - 90) < 1e-6:
        return x + 180
    if abs(x - 180) < 1e-6:
        return 360 + (90 - y)
    if abs(y + 90) < 1e-6:
        return 540 + (180 - x)
    if abs(x + 180) < 1e-6:
        return 900 + (y + 90)
    raise ValueError(f"open shoreline ends inside the world at {p}")


CORNERS = [(0, (-180, 90)), (360, (180, 90)), (540, (180, -90)), (900, (-180, -90))]


def close_along_edge(chains, inside_on_right):
    """Closes shorelines cut by the world's edge. From each chain's end the
    edge is followed to the next chain's start, anticlockwise when what the
    shoreline encloses lies on its right (land), else clockwise (lakes)."""
    turn = 1 if inside_on_right else -1
    rings = []
    remaining = list(chains)
    while remaining:
        ring = list(remaining.pop(0))
        while True:
            t_end = perimeter_position(ring[-1])
            back = lambda p: turn * (t_end - perimeter_position(p)) % 1080
            own = back(ring[0])
            best = min(((back(c[0]), n) for n, c in enumerate(remaining)), default=None)
            closes = best is None or own <= best[0]
            gap = own if closes else best[0]
            for t, corner in sorted(CORNERS, key=lambda c: turn * (t_end - c[0]) % 1080):
                if 0 < turn * (t_end - t) % 1080 < gap:
                    ring.append(corner)
            if closes:
                ring.append(ring[0])
                break
            ring.extend(remaining.pop(best[1]))
        rings.append(ring)
    return rings


def chain_lines(pieces):
    """Joins undirected border pieces where exactly two of them meet."""
    ends = {}
    for i, piece in enumerate(pieces):
        ends.setdefault(key(piece[0]), []).append(i)
        ends.setdefault(key(piece[-1]), []).append(i)
    used = [False] * len(pieces)
    lines = []

    def extend(path):
        while True:
            k = key(path[-1])
            touching = ends.get(k, [])
            if len(touching) != 2:
                return
            nxt = [j for j in touching if not used[j]]
            if not nxt:
                return
            used[nxt[0]] = True
            piece = pieces[nxt[0]]
            path.extend(piece[1:] if key(piece[0]) == k else piece[-2::-1])

    for i in range(len(pieces)):
        if used[i]:
            continue
        used[i] = True
        path = list(pieces[i])
        extend(path)
        path.reverse()
        extend(path)
        lines.append(path)
    return lines


def simplified(path, tolerance):
    """Douglas-Peucker: the points that keep the line within `tolerance`
    degrees of the original (the two ends always stay)."""
    keep = [False] * len(path)
    keep[0] = keep[-1] = True
    stack = [(0, len(path) - 1)]
    while stack:
        a, b = stack.pop()
        (ax, ay), (bx, by) = path[a], path[b]
        dx, dy = bx - ax, by - ay
        norm = (dx * dx + dy * dy) ** 0.5
        far, far_d = -1, tolerance
        for i in range(a + 1, b):
            px, py = path[i][0] - ax, path[i][1] - ay
            d = abs(px * dy - py * dx) / norm if norm else (px * px + py * py) ** 0.5
            if d > far_d:
                far, far_d = i, d
        if far >= 0:
            keep[far] = True
            stack += [(a, far), (far, b)]
    return [p for p, k in zip(path, keep) if k]


def quantised(path, closed):
    out = []
    for lon, lat in simplified(path, TOLERANCE):
        p = (round(lon * UNITS), round(lat * UNITS))
        if not out or out[-1] != p:
            out.append(p)
    if closed:
        if out and out[-1] != out[0]:
            out.append(out[0])
        return out if len(out) >= 4 else None
    return out if len(out) >= 2 else None


def varint(v, out):
    while True:
        byte = v & 0x7F
        v >>= 7
        if v:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return


def zigzag(v):
    return (v << 1) ^ (v >> 63) if v < 0 else v << 1


def encode(lists):
    out = bytearray()
    for paths in lists:
        varint(len(paths), out)
        for path in paths:
            varint(len(path), out)
            x = y = 0
            for px, py in path:
                varint(zigzag(px - x), out)
                varint(zigzag(py - y), out)
                x, y = px, py
    return bytes(out)


def area_km2(ring):
    """Roughly: degrees² at the ring's mean latitude."""
    lat = sum(p[1] for p in ring) / len(ring)
    return abs(ring_area(ring)) * 12364 * math.cos(math.radians(lat))


def ring_area(ring):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:]))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_world_map.py OUTPUT.bin")
    shores = gmt_segments(["-W", "-A" + MIN_AREA])
    lists = []
    for level in (1, 2):
        rings, chains = chain_shores([p for lv, p in shores if lv == level])
        rings += close_along_edge(chains, inside_on_right=level == 1)
        if level == 2:
            rings = [r for r in rings if area_km2(r) >= MIN_LAKE_AREA]
        lists.append([q for q in (quantised(r, True) for r in rings) if q])
    borders = chain_lines([p for lv, p in gmt_segments(["-N1"]) if lv == 1])
    lists.append([q for q in (quantised(b, False) for b in borders) if q])
    data = encode(lists)
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    for name, paths in zip(("land", "lakes", "boundaries"), lists):
        extra = ""
        if name != "boundaries":
            extra = f", {sum(abs(ring_area(p)) for p in paths) / (UNITS * UNITS * 648):.2f} % of the longitude-latitude square"
        print(f"{name}: {len(paths)} paths, {sum(len(p) for p in paths)} points{extra}")
    print(f"{len(data)} bytes")


if __name__ == "__main__":
    main()
