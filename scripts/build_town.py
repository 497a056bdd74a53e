#!/usr/bin/env python3
"""Builds the town of the driving scene from its designer data.

Reads data/town.json (the road network: nodes with an optional height, segments with their
markings and optional `via` corners rounded into bends, building blocks, parked cars) and
data/levels.json (each level's mission, limits and route as a node sequence) and writes
data/scenes/town.json: scene templates "Town" (roads, pavements, markings, snow banks under
raised roads, stop lines, junction lights, buildings, trees, lamps, mountains), "Level1".."LevelN"
(start marker, checkpoint chain, light, stop, blinker, turn and solid-line sensors, the bends it
drives through, obstacles, signs) and "FreeRoamContent". Alaska.json places them. `--check` only compares, for the tests.

Conventions: x east, z north, y up; a heading's yaw is atan2(x, z) in degrees, and the right
of a heading (hx, hz) is (hz, -hx). Cars keep right; a lane's centre is `lane` metres right of
the road's centre line.
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "scenes" / "town.json"

ASPHALT = [0.2, 0.21, 0.23]
SNOW = [0.95, 0.96, 0.99]
PAVEMENT = [0.62, 0.63, 0.66]
CURB_MARGIN = 15  # solid-line sensors stop this far from a node, where turns cross the line
LEVEL_END = 12  # a road that climbs lies level this far from each of its nodes, so corners are flat
RAISED_STEP = 10  # a climbing road's pieces are this long at most, so its bank meets the ground
BANK_SLOPE = 35  # degrees of the snow bank down from a raised road's shoulder


def r2(v):
    return round(v, 3)


def vec(*xs):
    return [r2(x) for x in xs]


def unit(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return (dx / n, dz / n), n


def right(h):
    return (h[1], -h[0])


def yaw(h):
    return r2(math.degrees(math.atan2(h[0], h[1]))) % 360


def at(p, h, along, side=0.0):
    rg = right(h)
    return (p[0] + h[0] * along + rg[0] * side, p[1] + h[1] * along + rg[1] * side)


def mesh(shape, size, color, pattern=None, emission=None, shadows=True):
    mat = {"color": color}
    if pattern:
        mat["pattern"] = pattern
    if emission:
        mat["emission"] = emission
    m = {"shape": shape, "size": vec(*size), "material": mat}
    if not shadows:
        m["cast_shadows"] = False
    return {"MeshRenderer": m}


def obj(name, pos, comps=None, rot_yaw=None, children=None, **extra):
    o = {"name": name, "position": vec(*pos)}
    if rot_yaw:
        o["rotation"] = [0, rot_yaw, 0]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    o.update(extra)
    return o


def turn_of(h_in, h_out):
    cross = h_in[0] * h_out[1] - h_in[1] * h_out[0]
    dot = h_in[0] * h_out[0] + h_in[1] * h_out[1]
    if dot > 0.7:
        return "straight"
    # right of (hx, hz) is (hz, -hx): a turn towards it has a negative cross product
    return "right" if cross < 0 else "left"


class Path:
    """A road's centre line from one node to the next: straight pieces, and arcs where a segment
    rounds one of its `via` corners. Distances run along the line from its start."""

    def __init__(self, points, radii, heights=(0, 0)):
        self.heights = heights  # of the road at its two nodes; it climbs evenly between
        self.pieces = []  # ("line", start, heading, length) or ("arc", start, heading, length, radius, side)
        start = points[0]
        for i in range(1, len(points) - 1):
            h1, _ = unit(points[i - 1], points[i])
            h2, _ = unit(points[i], points[i + 1])
            turn = math.atan2(h1[0] * h2[1] - h1[1] * h2[0], h1[0] * h2[0] + h1[1] * h2[1])
            tangent = radii[i - 1] * math.tan(abs(turn) / 2)
            arc_from = at(points[i], h1, -tangent)
            self._line(start, arc_from, h1)
            # right of (hx, hz) is (hz, -hx): a turn towards it has a negative cross product
            self.pieces.append(("arc", arc_from, h1, radii[i - 1] * abs(turn), radii[i - 1], 1 if turn < 0 else -1))
            start = at(points[i], h2, tangent)
        self._line(start, points[-1], unit(points[-2], points[-1])[0])
        self.length = sum(pc[3] for pc in self.pieces)

    def _line(self, a, b, h):
        along = (b[0] - a[0]) * h[0] + (b[1] - a[1]) * h[1]
        if along < -1e-6:
            raise SystemExit("town.json: a segment's bends overlap: move its via corners apart or make their radius smaller")
        if along > 1e-6:
            self.pieces.append(("line", a, h, along))

    def piece_at(self, d):
        """The piece under distance d and how far into it; past either end the end piece goes on."""
        start = 0.0
        for k, pc in enumerate(self.pieces):
            if d < start + pc[3] or k == len(self.pieces) - 1:
                return pc, d - start, start
            start += pc[3]

    def pose(self, d):
        pc, t, _ = self.piece_at(d)
        if pc[0] == "line" or t < 0 or t > pc[3]:
            if pc[0] == "arc":  # past an end of an arc: straight on along its end's heading
                p, h = arc_pose(pc, 0 if t < 0 else pc[3])
                return at(p, h, t if t < 0 else t - pc[3]), h
            return at(pc[1], pc[2], t), pc[2]
        return arc_pose(pc, t)

    def at(self, d, side=0.0):
        p, h = self.pose(d)
        return at(p, h, 0, side)

    def arcs(self):
        """(start distance, piece) of each arc."""
        out, start = [], 0.0
        for pc in self.pieces:
            if pc[0] == "arc":
                out.append((start, pc))
            start += pc[3]
        return out

    def in_arc(self, d, margin=0.0):
        return any(s - margin < d < s + pc[3] + margin for s, pc in self.arcs())

    def raised(self):
        return self.heights != (0, 0)

    def rise(self, d):
        """The road's height d metres along it."""
        h0, h1 = self.heights
        span = self.length - 2 * LEVEL_END
        if span <= 0:
            return h0
        return h0 + (h1 - h0) * min(1.0, max(0.0, (d - LEVEL_END) / span))

    def chords(self, d0, d1, step=5.0):
        """Cuts [d0, d1] into pieces that are straight or nearly so: (from, to, bent) each, `bent`
        true where the piece is a chord of an arc. A raised road's pieces are short and end where
        its climb begins and ends."""
        flat = self._flat_chords(d0, d1, step)
        if not self.raised():
            return flat
        cuts = sorted({d0, d1} | {b for _, b, _ in flat} | {d for d in (LEVEL_END, self.length - LEVEL_END) if d0 < d < d1})
        out = []
        for lo, hi in zip(cuts, cuts[1:]):
            n = max(1, math.ceil((hi - lo) / RAISED_STEP - 1e-9))
            out += [(lo + (hi - lo) * i / n, lo + (hi - lo) * (i + 1) / n, self.in_arc((lo + hi) / 2)) for i in range(n)]
        return out

    def _flat_chords(self, d0, d1, step):
        out, start = [], 0.0
        for k, pc in enumerate(self.pieces):
            lo = start if k else min(start, d0)
            hi = start + pc[3] if k < len(self.pieces) - 1 else max(start + pc[3], d1)
            lo, hi = max(lo, d0), min(hi, d1)
            if hi > lo + 1e-6:
                n = max(1, math.ceil((hi - lo) / step)) if pc[0] == "arc" else 1
                out += [(lo + (hi - lo) * i / n, lo + (hi - lo) * (i + 1) / n, pc[0] == "arc") for i in range(n)]
            start += pc[3]
        return out

    def distance(self, p):
        """How far p lies from the line, sampled every metre or so along the arcs."""
        if not hasattr(self, "_samples"):  # the line never changes once made
            self._samples = [(self.at(a), self.at(b)) for a, b, _ in self.chords(0, self.length, 1.0)]
        return min((distance_to_segment(p, a, b) for a, b in self._samples), default=1e9)


def arc_pose(pc, t):
    _, p0, h0, _, radius, side = pc
    n = (right(h0)[0] * side, right(h0)[1] * side)  # towards the arc's centre
    phi = t / radius
    c, s = math.cos(phi), math.sin(phi)
    p = (p0[0] + n[0] * radius * (1 - c) + h0[0] * radius * s, p0[1] + n[1] * radius * (1 - c) + h0[1] * radius * s)
    return p, (h0[0] * c + n[0] * s, h0[1] * c + n[1] * s)


class Network:
    def __init__(self, data):
        self.road = data["road"]
        self.nodes = {k: tuple(v[:2]) for k, v in data["nodes"].items()}
        # a node's third value is the road's height there (the mountain road climbs)
        self.heights = {k: (v[2] if len(v) > 2 else 0) for k, v in data["nodes"].items()}
        self.segments = data["segments"]
        self.links = {k: [] for k in self.nodes}
        for s in self.segments:
            for a, b in ((s["from"], s["to"]), (s["to"], s["from"])):
                if a not in self.nodes or b not in self.nodes:
                    raise SystemExit(f"town.json: segment {s['from']}-{s['to']}: unknown node")
                self.links[a].append(b)
        self.paths = {}
        for s in self.segments:
            via = s.get("via", [])
            points = [self.nodes[s["from"]]] + [tuple(v[:2]) for v in via] + [self.nodes[s["to"]]]
            radii = [v[2] for v in via]
            heights = (self.heights[s["from"]], self.heights[s["to"]])
            self.paths[(s["from"], s["to"])] = Path(points, radii, heights)
            self.paths[(s["to"], s["from"])] = Path(points[::-1], radii[::-1], heights[::-1])

    def path(self, a, b):
        """The centre line of the road from node a to node b."""
        self.segment(a, b)
        return self.paths[(a, b)]

    def segment(self, a, b):
        for s in self.segments:
            if {s["from"], s["to"]} == {a, b}:
                return s
        raise SystemExit(f"levels.json: no road between {a} and {b}")

    def degree(self, n):
        return len(self.links[n])

    def half(self):
        return self.road["width"] / 2


# ---------------------------------------------------------------- the town's static scenery


def strip(path, d0, d1, side, width, y, height, name, color, pattern=None, collide=False):
    """Boxes along the path from d0 to d1, `side` metres right of its centre line: one per straight
    piece, a chord every few metres of an arc (a little longer, so the outer edges meet)."""
    out = []
    for k, (a, b, bent) in enumerate(path.chords(d0, d1)):
        pa, pb = path.at(a, side), path.at(b, side)
        h, chord = unit(pa, pb)
        ha, hb = path.pose(a)[1], path.pose(b)[1]
        overlap = width / 2 * abs(math.atan2(ha[0] * hb[1] - ha[1] * hb[0], ha[0] * hb[0] + ha[1] * hb[1])) if bent else 0
        c = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
        lift = 0.0005 * (k % 2) if bent else 0
        ya, yb = path.rise(a), path.rise(b)
        size = (width, height, math.hypot(chord, yb - ya) + overlap)
        comps = mesh("Box", size, color, pattern, shadows=False)
        if collide:
            comps["BoxCollider"] = {"size": vec(*size)}
        pitch = r2(-math.degrees(math.atan2(yb - ya, chord)))
        rot = {"rotation": [pitch, yaw(h), 0]} if pitch else {}
        out.append(obj(name, (c[0], y + lift + (ya + yb) / 2, c[1]), comps, None if pitch else yaw(h), **rot))
    return out


def bank_half(net):
    """Half the flat top of a raised road's bank: road, pavements and a shoulder of snow."""
    return net.half() + net.road["pavement"] + 2


def bank_height(net, path, d, off):
    """The snow's height `off` metres beside a raised road, d metres along it: the bank's top,
    then its slope down to the ground."""
    top = path.rise(d)
    past = max(0.0, abs(off) - bank_half(net))
    return max(0.0, top - past * math.tan(math.radians(BANK_SLOPE)))


def banks(net):
    """The snow bank under each raised road: a flat top the road lies on, and its slopes down to
    the ground either side; both hold a car that leaves the road."""
    out = []
    half = bank_half(net)
    tilt = math.radians(BANK_SLOPE)
    for s in net.segments:
        path = net.path(s["from"], s["to"])
        if not path.raised():
            continue
        for a, b, _ in path.chords(-net.half(), path.length + net.half()):
            pa, pb = path.at(a), path.at(b)
            h, chord = unit(pa, pb)
            ya, yb = path.rise(a) - 0.01, path.rise(b) - 0.01
            top = (ya + yb) / 2
            if top < 0.05:
                continue
            c = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
            length = math.hypot(chord, yb - ya) + 0.6
            rot = [r2(-math.degrees(math.atan2(yb - ya, chord))), yaw(h)]
            size = (2 * half, top + 0.5, length)
            out.append(obj("Bank", (c[0], top / 2 - 0.25, c[1]), {**mesh("Box", size, SNOW, "snow", shadows=False),
                                                                 "BoxCollider": {"size": vec(*size)}}, rotation=rot + [0]))
            # each slope a slab whose upper face runs from the shoulder's edge down past the
            # ground, so nothing of it stands above the road where a corner's other road crosses it
            face = (top + 0.5) / math.sin(tilt)
            for side in (-1, 1):
                across = half + (top + 0.5) / math.tan(tilt) / 2 - 0.2 * math.sin(tilt)
                q = at(c, h, 0, side * across)
                slab = (face, 0.4, length)
                out.append(obj("SnowSlope", (q[0], top / 2 - 0.25 - 0.2 * math.cos(tilt), q[1]), {**mesh("Box", slab, SNOW, "snow", shadows=False),
                                                                         "BoxCollider": {"size": vec(*slab)}},
                               rotation=rot + [r2(-side * BANK_SLOPE)]))
    return out


def corner_pavement(net, node, far, side, at_start):
    """Where the pavement on `side` of the road from `node` (its start) or to it ends, past the
    node, when the road turns a corner there: the inner one stops at the other road's edge, the
    outer one runs round the corner to meet the other's. None at an end or a junction."""
    others = [n for n in net.links[node] if n != far]
    if len(others) != 1:
        return None
    path = net.path(node, far)
    h = path.pose(0)[1]
    o = departure(net, node, others[0])
    if h[0] * o[0] + h[1] * o[1] < -0.7:  # straight on through the node
        return None
    pw = net.road["pavement"]
    # seen along the road towards the node, the other road leaves on the inner side
    inner = (o[0] * right(h)[0] + o[1] * right(h)[1] < 0) == ((side > 0) != at_start)
    d = net.half() if inner else -(net.half() + pw)
    return d if at_start else -d


def road_pieces(net):
    out = []
    w = net.road["width"]
    pw = net.road["pavement"]
    for i, s in enumerate(net.segments):
        path = net.path(s["from"], s["to"])
        # each road runs from centre to centre; the later one lies a hair higher at crossings
        y = 0.01 + 0.0005 * (i % 8)
        before = w / 2 if net.degree(s["from"]) > 1 else 0
        after = w / 2 if net.degree(s["to"]) > 1 else 0
        name = f"{s['from']}{s['to']}"
        # a raised road carries the car itself; the ground lies below it
        out += strip(path, -before, path.length + after, 0, w, y, 0.02, "Road" + name, ASPHALT, "road", path.raised())
        # pavements stop short of a crossing's corner
        inset = pw if path.length + before + after > 3 * pw else 0
        for side in (-1, 1):
            d0 = corner_pavement(net, s["from"], s["to"], side, True)
            d1 = corner_pavement(net, s["to"], s["from"], side, False)
            d0 = inset - before if d0 is None else d0
            d1 = path.length + after - inset if d1 is None else path.length + d1
            out += strip(path, d0, d1, side * (net.half() + pw / 2), pw, 0.06, 0.12, "Pavement" + name, PAVEMENT)
        if s["marking"] == "solid":
            out += strip(path, CURB_MARGIN, path.length - CURB_MARGIN, 0, 0.3, 0.028, 0.01, "SolidMarking" + name, [0.95, 0.8, 0.1])
    return out


def stop_line(net, node, frm):
    p, h = arrival(net, frm, node)
    c = at(p, h, -8, net.road["lane"])
    return obj("StopLine", (c[0], 0.03, c[1]), mesh("Box", (net.half(), 0.01, 0.45), [0.98, 0.98, 0.98], shadows=False), yaw(h))


GIVE_WAY_DASHES = 6  # across the lane at a give-way line


def give_way_line(net, node, frm):
    """Where a give-way sign rules an approach: a broken line across the lane where a stop line
    would be, and a triangle painted on the lane before it, its point towards the driver."""
    p, h = arrival(net, frm, node)
    white = [0.98, 0.98, 0.98]
    width = net.half()
    pitch = width / GIVE_WAY_DASHES
    dashes = [obj("Dash", (-width / 2 + pitch * (i + 0.5), 0, 0), mesh("Box", (pitch * 0.6, 0.01, 0.45), white, shadows=False))
              for i in range(GIVE_WAY_DASHES)]
    c = at(p, h, -8, net.road["lane"])
    out = [obj("GiveWayLine", (c[0], 0.03, c[1]), None, yaw(h), dashes)]
    # the triangle's corners in the lane's own frame (x right, z along the road)
    base, tip = (1.1, 1.6), (0.0, -2.4)
    edges = [((-base[0], base[1]), (base[0], base[1])), ((-base[0], base[1]), tip), ((base[0], base[1]), tip)]
    bars = []
    for (x0, z0), (x1, z1) in edges:
        length = math.hypot(x1 - x0, z1 - z0)
        bars.append(obj("Edge", ((x0 + x1) / 2, 0, (z0 + z1) / 2), mesh("Box", (0.18, 0.01, length + 0.15), white, shadows=False),
                        r2(math.degrees(math.atan2(x1 - x0, z1 - z0))) % 360))
    t = at(p, h, -15, net.road["lane"])
    out.append(obj("GiveWayTriangle", (t[0], 0.03, t[1]), None, yaw(h), bars))
    return out


def light_post(net, p, h_in):
    """Where the light of an approach heading h_in into the node at p stands: before the stop
    line, on the pavement at the right."""
    return at(p, h_in, -6, net.half() + 1)


def junctions(net):
    return [n for n in sorted(net.nodes) if net.degree(n) > 2]


def junction_lights(net):
    """A light at every approach of each crossroads and T-junction. They flash amber (nobody
    controls the junction) until a level's own light there hands them its cycle."""
    out = []
    for n in junctions(net):
        p = net.nodes[n]
        heads = []
        for frm in sorted(net.links[n]):
            # the heading the road arrives with: a bent road does not point at its far node
            _, h_in = arrival(net, frm, n)
            lp = light_post(net, p, h_in)
            heads.append(obj(f"Light{frm}", (lp[0] - p[0], 0, lp[1] - p[1]),
                             {"TrafficLight": {"mode": "Flashing"}, **crash_detector("a traffic light", 2.0)},
                             (yaw(h_in) + 180) % 360))
        out.append(obj(f"Junction{n}", (p[0], net.heights[n], p[1]), {"TrafficJunction": {}}, None, heads))
    return out


def street_names(net, streets):
    """The names of the streets meeting at each junction, alphabetical. A street is a chain of
    nodes, each step along a road of the network; a road belongs to one street at most."""
    owner = {}
    for name, chain in streets.items():
        for a, b in zip(chain, chain[1:]):
            net.segment(a, b)
            key = frozenset((a, b))
            if key in owner:
                raise SystemExit(f"town.json: the road {a}-{b} is in both {owner[key]} and {name}")
            owner[key] = name
    return {n: sorted({owner[frozenset((n, m))] for m in net.links[n] if frozenset((n, m)) in owner})
            for n in junctions(net)}


def name_junctions(children, names):
    """Each junction object learns the names of its streets (the run report names the place)."""
    for o in children:
        node = o["name"][len("Junction"):] if o["name"].startswith("Junction") else None
        if names.get(node):
            o.setdefault("components", {})["StreetNames"] = {"names": names[node]}


def crash_detector(what, damage=3.0):
    """A crash detector: a hit by the player's car harder than `damage` m/s is a crash fine."""
    return {"CarDamageImpact": {"damageConstant": damage, "what": what}}


def lamp(name, p, facing, y=0):
    return obj(name, (p[0], y, p[1]), None, yaw(facing), [
        obj("Post", (0, 3, 0), {**mesh("Cylinder", (0.22, 6, 0.22), [0.18, 0.2, 0.24]),
                                "BoxCollider": {"size": [0.3, 6, 0.3]}, **crash_detector("a lamp post", 2.0)}),
        obj("Arm", (0, 5.9, 0.9), mesh("Box", (0.12, 0.12, 1.9), [0.18, 0.2, 0.24])),
        # lit on night levels only (StreetLamp); the renderer takes the lamps nearest the eye
        obj("Head", (0, 5.75, 1.7), {**mesh("Box", (0.5, 0.22, 0.8), [1, 0.95, 0.8], shadows=False),
                                     "Light": {"kind": "Point", "color": [1, 0.85, 0.6], "intensity": 0, "range": 24},
                                     "StreetLamp": {}}),
    ])


def lamps(net):
    out = []
    for s in net.segments:
        path = net.path(s["from"], s["to"])
        step = 45 if not s.get("mountain") else 70
        k = 0
        d = 20.0
        while d < path.length - 15:
            side = 1 if k % 2 == 0 else -1
            # on a bend the lamp stands on the outside, where the arm reaches over the lane
            _, h = path.pose(d)
            p = path.at(d, side * (net.half() + 2.2))
            # the arm reaches over the road
            facing = (-right(h)[0] * side, -right(h)[1] * side)
            out.append(lamp("Lamp", p, facing, path.rise(d)))
            d += step
            k += 1
    return out


def junction_lamps(net):
    """Two lamps on opposite corners of every junction and bend, their arms over the middle:
    the lamps along the roads leave a junction dark on night levels."""
    out = []
    corner = net.half() + 4
    for n in sorted(net.nodes):
        if net.degree(n) < 2:
            continue
        p = net.nodes[n]
        for sx, sz in ((1, 1), (-1, -1)):
            q = (p[0] + sx * corner, p[1] + sz * corner)
            facing, _ = unit(q, p)
            out.append(lamp("CornerLamp", q, facing, net.heights[n]))
    return out


ROOF_PITCH = 28  # degrees
STEP = [0.58, 0.58, 0.6]
BRICK = [0.48, 0.27, 0.22]
DOOR = [0.3, 0.18, 0.1]


def gable_building(name, c, size, color, facing):
    """A house: walls with windows, a gable under a snowed pitched roof, a chimney, and a door
    over a step on the street side (local +z). Only the walls collide."""
    w, hgt, d = size
    slope = math.tan(math.radians(ROOF_PITCH))
    rise = w / 2 * slope
    roof_w = w / 2 / math.cos(math.radians(ROOF_PITCH)) + 0.4
    top = hgt / 2
    chimney_x, chimney_z = w / 4, -d / 4
    chimney_base = top + (w / 2 - chimney_x - 0.4) * slope
    children = [
        obj("Gable", (0, top + rise / 2, 0), mesh("Gable", (w, rise, d), color, "windows")),
        obj("RoofL", (-w / 4, top + w / 4 * slope, 0), mesh("Box", (roof_w, 0.35, d + 0.8), SNOW, "snow"),
            rotation=[0, 0, ROOF_PITCH]),
        obj("RoofR", (w / 4, top + w / 4 * slope, 0), mesh("Box", (roof_w, 0.35, d + 0.8), SNOW, "snow"),
            rotation=[0, 0, -ROOF_PITCH]),
        obj("Chimney", (chimney_x, chimney_base + 0.6, chimney_z), mesh("Box", (0.8, 2.0, 0.8), BRICK)),
        obj("ChimneySnow", (chimney_x, chimney_base + 1.68, chimney_z), mesh("Box", (1.0, 0.16, 1.0), SNOW, "snow")),
        obj("Step", (0, -top + 0.15, d / 2 + 0.5), mesh("Box", (2.2, 0.3, 1.0), STEP, shadows=False)),
        obj("Door", (0, -top + 0.3 + 1.1, d / 2 + 0.05), mesh("Box", (1.4, 2.2, 0.1), DOOR, shadows=False)),
    ]
    comps = mesh("Box", size, color, "windows")
    comps["BoxCollider"] = {"size": vec(*size)}
    comps.update(crash_detector("a building"))
    return obj(name, (c[0], top, c[1]), comps, yaw(facing), children)


def buildings(net, blocks, rng):
    out = []
    setback = net.half() + net.road["pavement"] + 2.5
    for bi, b in enumerate(blocks):
        x0, x1 = b["x"]
        z0, z1 = b["z"]
        # four street fronts: (start corner, direction along the front, facing towards the street)
        fronts = [((x0, z0), (1, 0), (0, -1)), ((x1, z1), (-1, 0), (0, 1)),
                  ((x0, z1), (0, -1), (-1, 0)), ((x1, z0), (0, 1), (1, 0))]
        for (sx, sz), along, facing in fronts:
            length = abs(x1 - x0) if along[0] else abs(z1 - z0)
            d = setback + 8
            while d < length - setback - 8:
                w = rng.choice([10, 12, 14, 16])
                hgt = rng.choice([6, 7.5, 9, 12])
                depth = rng.choice([9, 10, 12])
                if d + w > length - setback - 2:
                    break
                centre_d = d + w / 2
                inward = (-facing[0], -facing[1])
                c = (sx + along[0] * centre_d + inward[0] * (setback + depth / 2),
                     sz + along[1] * centre_d + inward[1] * (setback + depth / 2))
                tint = [r2(min(1, max(0, v + rng.uniform(-0.06, 0.06)))) for v in b["color"]]
                out.append(gable_building("Building", c, (w, hgt, depth), tint, facing))
                d += w + rng.choice([3, 5, 8])
    return out


def pine(p, scale=1.0, y=0):
    o = {"template": "Pine", "name": "Pine", "position": vec(p[0], y, p[1])}
    if scale != 1.0:
        o["scale"] = vec(scale, scale, scale)
    return o


def distance_to_segment(p, a, b):
    h, length = unit(a, b)
    t = max(0, min(length, (p[0] - a[0]) * h[0] + (p[1] - a[1]) * h[1]))
    q = (a[0] + h[0] * t, a[1] + h[1] * t)
    return math.hypot(p[0] - q[0], p[1] - q[1])


def clear_of_roads(net, p, margin):
    return all(net.path(s["from"], s["to"]).distance(p) > margin for s in net.segments)


def inside_blocks(blocks, p):
    return any(b["x"][0] - 5 < p[0] < b["x"][1] + 5 and b["z"][0] - 5 < p[1] < b["z"][1] + 5 for b in blocks)


def trees_and_mountains(net, blocks, rng):
    out = []
    # pines along the roads outside the blocks
    for s in net.segments:
        path = net.path(s["from"], s["to"])
        d = 8.0
        while d < path.length:
            for side in (-1, 1):
                off = side * rng.uniform(13, 26)
                p = path.at(d, off)
                if clear_of_roads(net, p, 11) and not inside_blocks(blocks, p):
                    # beside a raised road the pine stands on its bank, a little sunk into the snow
                    y = max(0.0, bank_height(net, path, d, off) - 0.3) if path.raised() else 0
                    out.append(pine(p, r2(rng.uniform(0.8, 1.5)), r2(y)))
            d += rng.uniform(9, 17)
    # a few pines inside each block's yard
    for b in blocks:
        for _ in range(6):
            p = (rng.uniform(b["x"][0] + 35, b["x"][1] - 35), rng.uniform(b["z"][0] + 35, b["z"][1] - 35))
            out.append(pine(p, r2(rng.uniform(0.9, 1.3))))
    # the mountains the pass winds through, well clear of every road
    tries = 0
    placed = 0
    while placed < 14 and tries < 400:
        tries += 1
        p = (rng.uniform(180, 560), rng.uniform(-480, 40))
        r = rng.uniform(35, 70)
        if not clear_of_roads(net, p, r + 12):
            continue
        hgt = r * rng.uniform(1.1, 1.6)
        out.append(obj("Mountain", (p[0], hgt / 2, p[1]), mesh("Cone", (2 * r, hgt, 2 * r), [0.45, 0.47, 0.52]), None, [
            obj("Snowcap", (0, hgt * 0.3, 0), mesh("Cone", (0.85 * r, hgt * 0.4, 0.85 * r), SNOW, "snow")),
        ]))
        placed += 1
    return out


def parked_cars(net, items):
    out = []
    for item in items:
        path = net.path(*item["on"])
        for d in item["at"]:
            p, h = path.pose(d)
            p = at(p, h, 0, net.half() + 2.1)
            out.append({"template": "ParkedCar", "name": "ParkedCar", "position": vec(p[0], 0.7, p[1]), "rotation": [0, yaw(h), 0]})
    return out


# ---------------------------------------------------------------- traffic

LANE_TRIM_JUNCTION = 8  # a lane into a junction ends at its stop line
LANE_TRIM_CORNER = 6
LANE_TRIM_END = 3  # at a dead end cars turn round just before the road stops
CROSSING_LENGTH = 3  # metres of a zebra crossing along the road


def lane_trim(net, node):
    degree = net.degree(node)
    return LANE_TRIM_JUNCTION if degree > 2 else LANE_TRIM_CORNER if degree == 2 else LANE_TRIM_END


def r1(v):
    return round(v, 2)


def lane_points(net, path, d0, d1):
    """The lane's centre from d0 to d1, a point where each straight piece ends, every few
    metres along an arc and every step of a climb, on the road's height."""
    lane = net.road["lane"]
    cuts = [d0] + [b for _, b, _ in path.chords(d0, d1, 3.0)]
    out = []
    for d in cuts:
        p = path.at(d, lane)
        out.append([r1(p[0]), r1(path.rise(d)), r1(p[1])])
    return out


def traffic_lanes(net):
    """One lane per direction of each road, from where it leaves a node to where it arrives at
    the next (stop line, corner or turning place); the head of the junction light it meets."""
    out = []
    for s in net.segments:
        for a, b in ((s["from"], s["to"]), (s["to"], s["from"])):
            path = net.path(a, b)
            lane = {"from": a, "to": b, "points": lane_points(net, path, lane_trim(net, a), path.length - lane_trim(net, b))}
            if net.degree(b) > 2:
                lane["light"] = f"../Junction{b}/Light{a}"
            if s.get("mountain"):
                lane["walkable"] = False
            out.append(lane)
    return out


def crossing_pose(net, c):
    a, b = c["on"]
    path = net.path(a, b)
    if path.in_arc(c["at"], CROSSING_LENGTH):
        raise SystemExit(f"town.json: the crossing {c['at']} m from {a} towards {b} lies on a bend: move it")
    p, h = path.pose(c["at"])
    return path, p, h


def zebra_crossings(net, crossings):
    """White bars across the road and a crossing sign on each side, facing each way."""
    out = []
    half = net.half()
    for c in crossings:
        path, p, h = crossing_pose(net, c)
        y = path.rise(c["at"])
        bars = []
        n = 8
        for i in range(n):
            off = -half + 0.6 + i * (2 * half - 1.2) / (n - 1)
            bars.append(obj("Bar", (off, 0, 0), mesh("Box", (0.5, 0.01, CROSSING_LENGTH), [0.97, 0.97, 0.97], shadows=False)))
        out.append(obj("ZebraCrossing", (p[0], y + 0.031, p[1]), None, yaw(h), bars))
        back = path_reverse(net, c)
        out.append(sign("CrossingSign", path, c["at"] - CROSSING_LENGTH / 2 - 1, half + 1, "Crossing"))
        out.append(sign("CrossingSign", back, back.length - c["at"] - CROSSING_LENGTH / 2 - 1, half + 1, "Crossing"))
    return out


def path_reverse(net, c):
    a, b = c["on"]
    return net.path(b, a)


def traffic_system(net, town):
    crossings = []
    for c in town.get("crossings", []):
        _, p, _ = crossing_pose(net, c)
        crossings.append({"position": vec(p[0], 0, p[1]), "from": c["on"][0], "to": c["on"][1]})
    return obj("Traffic", (0, 0, 0), {"TrafficSystem": {"lanes": traffic_lanes(net), "crossings": crossings,
                                                        "pavementOffset": r2(net.half() + net.road["pavement"] / 2 - net.road["lane"])}})


CONTROLS = ("light", "stop", "light+stop", "giveway")


def approach_markings(net, levels):
    """A stop line at each approach a level controls with a light or a stop sign, a give-way
    line and triangle where one gives way; the town is the same in every level, so one approach
    cannot be both."""
    marked = {}
    for lv in levels:
        for n, f, _ in junction_passes(net, lv["route"]):
            control = lv.get("controls", {}).get(n)
            if control not in CONTROLS + (None,):
                raise SystemExit(f"levels.json: controls {n}: unknown control {control!r} (one of {', '.join(CONTROLS)})")
            if control:
                marked.setdefault((n, f), set()).add("giveway" if control == "giveway" else "line")
    out = []
    for (n, f), kinds in sorted(marked.items()):
        if len(kinds) > 1:
            raise SystemExit(f"levels.json: the approach to {n} from {f} gives way in one level and has a stop line in another")
        out += give_way_line(net, n, f) if "giveway" in kinds else [stop_line(net, n, f)]
    return out


def build_town(net, town, levels, rng):
    # the ground in tiles of 800 m: one box of 1400 m made the car crawl (its wheels' contact)
    children = [obj("Ground", (x, -0.5, z), {**mesh("Box", (800, 1, 800), [0.93, 0.95, 0.98], "snow"),
                                             "BoxCollider": {"size": [800, 1, 800]}}) for x, z in ((0, 0), (560, -240))]
    children += road_pieces(net)
    children += banks(net)
    children += approach_markings(net, levels)
    children += lamps(net)
    children += junction_lamps(net)
    children += junction_lights(net)
    name_junctions(children, street_names(net, town.get("streets", {})))
    children += buildings(net, town["blocks"], rng)
    children += trees_and_mountains(net, town["blocks"], rng)
    children += parked_cars(net, town["parked"])
    children += zebra_crossings(net, town.get("crossings", []))
    children.append(traffic_system(net, town))
    return {"name": "Town", "children": children}


# ---------------------------------------------------------------- levels


def arrival(net, frm, node):
    """The node and the heading the road from `frm` arrives with."""
    path = net.path(frm, node)
    return net.nodes[node], path.pose(path.length)[1]


def departure(net, node, to):
    return net.path(node, to).pose(0)[1]


def gate_pose(net, name, a, b, d, kind):
    """A gate `d` metres along the road from a to b: never on a bend, where the lane it opens
    would be cut short."""
    path = net.path(a, b)
    if path.in_arc(d, 2):
        raise SystemExit(f"levels.json: the gate {name} {d} m from {a} towards {b} lies on a bend: move it or the bend")
    p, h = path.pose(d)
    return name, (p[0], path.rise(d), p[1]), h, kind


def junction_passes(net, route):
    """(node, previous node, next node) for each node the route drives through."""
    return [(route[i], route[i - 1], route[i + 1]) for i in range(1, len(route) - 1)]


def trigger(name, p, y, h, size, comp):
    return obj(name, (p[0], y, p[1]), {"BoxCollider": {"is_trigger": True, "size": vec(*size)}, **comp}, yaw(h))


def gate(name, p, h, kind, nxt, active):
    cp = {"checkPointType": kind, "miniMapTarget": "./MapTarget"}
    if nxt:
        cp["nextPoint"] = "../" + nxt
    return {"template": "RoadGate", "name": name, "position": vec(*p), "rotation": [0, yaw(h), 0],
            "active": active, "components": {"CheckPoint": cp}}


def junction_sensors(net, lv, node, frm, to, k, start_red=False):
    """The sensors of one junction pass; `k` numbers them within the level. `start_red` starts
    its light on red: the level already has a light on the crossing road there."""
    p, h_in = arrival(net, frm, node)
    h_out = departure(net, node, to)
    lane = net.road["lane"]
    turn = turn_of(h_in, h_out)
    control = lv.get("controls", {}).get(node, "")
    out = []
    if net.degree(node) > 2 and turn != "straight":
        cap = turn.capitalize()
        # the approach, up to the stop line, sees the blinker; the turn is judged on the road it
        # leads into, where a car that went another way never comes
        out.append(trigger(f"BlinkerCheck{cap}{k}", at(p, h_in, -19, lane), 1.2, h_in, (net.half(), 2, 22),
                           {"BlinkerCheck": {"turn": turn, "amount": 50}}))
        out.append(trigger(f"Turn{cap}{k}", at(p, h_out, 12, 0), 1.25, h_out, (2 * net.half(), 2.5, 6),
                           {"TurnStatus": {"turn": turn, "blinkerCheck": f"../BlinkerCheck{cap}{k}"}}))
    if "stop" in control:
        # the last 8 m before the stop line, ending at it
        out.append(trigger(f"StopZone{k}", at(p, h_in, -12, lane), 1.2, h_in, (net.half(), 2, 8), {"StopZone": {"amount": 50}}))
    if "light" in control:
        lp = light_post(net, p, h_in)
        # the light faces the cars coming; its volume lies over the lane just past the stop line,
        # so a car waiting at the line is not in it
        out.append(obj(f"TrafficLight{k}", (lp[0], 0, lp[1]), {"RuleTrafficLight": {
            "durations": lv.get("durations", [7, 2, 9]), "triggerSize": [net.half(), 3, 2], "triggerOffset": [3.25, 1.5, 1],
            **({"startPhase": 2} if start_red else {})}, **crash_detector("a traffic light", 2.0)}, (yaw(h_in) + 180) % 360))
    return out


def solid_sensors(net, route, finish_leg_end):
    """One sensor per solid line of the route: a straight line is one volume; along a bend the
    volume is cut into chords, children of the line's own object, a little longer so they
    overlap, and the line counts a car on any of them once."""
    out = []
    for i in range(len(route) - 1):
        a, b = route[i], route[i + 1]
        if net.segment(a, b)["marking"] != "solid":
            continue
        path = net.path(a, b)
        end = path.length - CURB_MARGIN if i + 1 < len(route) - 1 else min(path.length - CURB_MARGIN, finish_leg_end)
        if end <= CURB_MARGIN + 1:
            continue
        pieces = []
        for d0, d1, bent in path.chords(CURB_MARGIN, end):
            pa, pb = path.at(d0), path.at(d1)
            h, chord = unit(pa, pb)
            y = (path.rise(d0) + path.rise(d1)) / 2 + 1.2
            pieces.append(((pa[0] + pb[0]) / 2, y, (pa[1] + pb[1]) / 2, yaw(h), chord + (0.4 if bent else 0)))
        x0, y0, z0 = pieces[0][:3]
        children = [{"template": "SolidLine", "name": f"Piece{n + 1}", "position": vec(x - x0, y - y0, z - z0),
                     "rotation": [0, ya, 0], "components": {"BoxCollider": {"size": vec(0.5, 2, length)}}}
                    for n, (x, y, z, ya, length) in enumerate(pieces)]
        out.append({"name": f"SolidLine{a}{b}", "position": vec(x0, y0, z0), "components": {"SolidLineTrigger": {"amount": 100}},
                    "children": children})
    return out


def bends(net, route, finish_at):
    """The bends the level drives through before its finish, in order, each where its arc
    begins on the centre line and facing the way it is driven: the instructor's lane follows them."""
    out = []
    for i in range(len(route) - 1):
        path = net.path(route[i], route[i + 1])
        for start, pc in path.arcs():
            if i + 1 == len(route) - 1 and start >= finish_at:
                break
            _, p0, h0, length, radius, side = pc
            angle = r2(math.degrees(length / radius) * side)
            out.append(obj(f"Bend{len(out) + 1}", (p0[0], path.rise(start), p0[1]), {"RoadBend": {"radius": radius, "angle": angle}}, yaw(h0)))
    return out


# Where a level's obstacles stand across the road, from its edge (negative: on the road). A
# parked car has its kerb side wheels by the kerb and most of its width in the lane, so passing it
# means leaving the lane's middle, on a solid centre line without touching it; a pole stands at
# the lane's outer edge, clear of a car that keeps its lane.
PARKED_FROM_EDGE = -0.5
POLE_FROM_EDGE = -0.2


def obstacles(net, lv):
    out = []
    for kind, off, y, tpl in (("parked", PARKED_FROM_EDGE, 0.7, "ParkedCar"), ("poles", POLE_FROM_EDGE, 1.7, "Pole")):
        for item in lv.get(kind, []):
            p, h = net.path(*item["on"]).pose(item["at"])
            side = -1 if item.get("side") == "left" else 1
            p = at(p, h, 0, side * (net.half() + off))
            o = {"template": tpl, "name": tpl, "position": vec(p[0], y, p[1]), "rotation": [0, yaw(h), 0]}
            if tpl == "ParkedCar" and side < 0:
                o["components"] = {"RoadSides": {"roadSides": "left"}}
            out.append(o)
    return out


def route_length(net, route, finish_at):
    total = 0.0
    for i in range(len(route) - 1):
        length = net.path(route[i], route[i + 1]).length
        total += length if i + 1 < len(route) - 1 else finish_at
    return total - 15


def time_limit(net, lv):
    """Seconds a careful driver needs, times the level's slack: cruising at 90 % of the limit,
    four seconds a turn, nine waiting at a light and four at a stop or a give-way line, and eight for the belt and
    the engine. The instructor drives the levels in about half of it."""
    passes = junction_passes(net, lv["route"])
    turns = sum(1 for n, f, t in passes if turn_of(arrival(net, f, n)[1], departure(net, n, t)) != "straight")
    lights = sum(1 for n, _, _ in passes if "light" in lv.get("controls", {}).get(n, ""))
    stops = sum(1 for n, _, _ in passes if "stop" in lv.get("controls", {}).get(n, ""))
    gives = sum(1 for n, _, _ in passes if lv.get("controls", {}).get(n) == "giveway")
    drive = route_length(net, lv["route"], lv["finishAt"]) / (lv["speedLimit"] / 3.6 * 0.9)
    need = 8 + drive + 4 * turns + 9 * lights + 4 * stops + 4 * gives
    return int(math.ceil(need * lv["slack"] / 5.0) * 5)


def sign(name, path, d, edge, kind, text=None):
    """A sign d metres along a road, on the right of a driver following it, its plate turned
    towards them; it stands on the road's height there and follows its bends."""
    comp = {"kind": kind}
    if text:
        comp["text"] = text
    p, h = path.pose(d)
    q = at(p, h, 0, edge)
    return obj(name, (q[0], path.rise(d), q[1]), {"RoadSign": comp, **crash_detector("a sign", 2.0)}, (yaw(h) + 180) % 360)


def level_signs(net, lv):
    """The level's limit at its start and past each junction it drives through, a stop sign at
    each stop line of its stop zones, at a junction nobody controls priority for the route and
    give way for the other approaches, and where the route gives way the reverse: give way for
    the route's road, priority for the road it meets."""
    route = lv["route"]
    edge = net.half() + 1
    limit = f"{lv['speedLimit']:g}"
    out = [sign("SpeedSign", net.path(route[0], route[1]), 28, edge, "SpeedLimit", limit)]
    priority, give_way = set(), set()
    for node, frm, to in junction_passes(net, route):
        into = net.path(frm, node)
        control = lv.get("controls", {}).get(node, "")
        if "stop" in control:
            out.append(sign("StopSign", into, into.length - 9, edge, "Stop"))
        if net.degree(node) > 2:
            out.append(sign("SpeedSign", net.path(node, to), 13, edge, "SpeedLimit", limit))
            if not control:
                priority.add((node, frm))
                give_way.update((node, o) for o in net.links[node] if o != frm)
            elif control == "giveway":
                # the route gives way to the road it meets; straight across, the other side too
                _, h_in = arrival(net, frm, node)
                for o in net.links[node]:
                    _, h_o = arrival(net, o, node)
                    crossing = abs(h_in[0] * h_o[0] + h_in[1] * h_o[1]) < 0.5
                    (priority if crossing else give_way).add((node, o))
    for kind, name, approaches in (("Priority", "PrioritySign", priority), ("GiveWay", "GiveWaySign", give_way - priority)):
        for node, frm in sorted(approaches):
            into = net.path(frm, node)
            out.append(sign(name, into, into.length - 12, edge, kind))
    return out


DEFAULT_TRAFFIC = {"cars": 20, "pedestrians": 30, "parked": 3}


def traffic_density(traffic, limit, route=None, keep_clear=None, night=False):
    """How much traffic a level has, its limit, and the lanes the player drives (traffic keeps
    out of them ahead of the player)."""
    unknown = set(traffic) - set(DEFAULT_TRAFFIC)
    if unknown:
        raise SystemExit(f"levels.json: traffic: unknown field {sorted(unknown)[0]}")
    comp = {**DEFAULT_TRAFFIC, **traffic, "speedLimit": limit}
    if route:
        comp["route"] = route
    if keep_clear:
        comp["clearOf"] = keep_clear
    if night:
        comp["night"] = True
    return obj("Traffic", (0, 0, 0), {"TrafficDensity": comp})


def build_level(net, lv, n):
    route = lv["route"]
    first = net.path(route[0], route[1])
    s0, h0 = first.pose(15)
    start = at(s0, h0, 0, net.road["lane"])
    children = [obj("Start", (start[0], first.rise(15) + 0.4, start[1]), None, yaw(h0))]
    # the checkpoint chain: a starting gate, one gate past each junction, the finish
    gates = [("Gate0", route[0], route[1], 40, "StartingPoint")]
    sensors = []
    lit = {}  # node -> the headings the level's lights there face
    for k, (node, frm, to) in enumerate(junction_passes(net, route), start=1):
        gates.append((f"Gate{k}", node, to, 20, "SimpleWaypoint"))
        h_in = arrival(net, frm, node)[1]
        # two of the level's lights on crossing roads of one junction must not both show green:
        # the second starts on red, which lasts as long as the first's green and yellow
        crossing = any(abs(h_in[0] * h[0] + h_in[1] * h[1]) < 0.5 for h in lit.get(node, []))
        sensors += junction_sensors(net, lv, node, frm, to, k, crossing)
        if "light" in lv.get("controls", {}).get(node, ""):
            lit.setdefault(node, []).append(h_in)
    gates.append(("Finish", route[-2], route[-1], lv["finishAt"], "FinishPoint"))
    gates = [gate_pose(net, *g) for g in gates]
    for i, (name, p, h, kind) in enumerate(gates):
        nxt = gates[i + 1][0] if i + 1 < len(gates) else None
        children.append(gate(name, p, h, kind, nxt, i == 0))
    children += sensors
    children += bends(net, route, lv["finishAt"])
    children += solid_sensors(net, route, lv["finishAt"])
    children += obstacles(net, lv)
    children += level_signs(net, lv)
    children.append(traffic_density(lv.get("traffic", {}), lv["speedLimit"], route, "../Start", lv.get("night", False)))
    level = {"MissionInfo": lv["mission"], "LastKnownPosition": "./Start", "missionType": lv["type"],
             "time": time_limit(net, lv), "speedLimit": lv["speedLimit"]}
    if lv.get("night"):
        level["night"] = True
    return {"name": f"Level{n}", "active": False, "components": {"Level": level}, "children": children}


def free_roam(traffic):
    return {"name": "FreeRoam", "active": False, "children": [
        traffic_density(traffic, 50),
        obj("Ramp", (40, 0.2, 20), {**mesh("Box", (6, 1, 10), [0.6, 0.62, 0.66]), "BoxCollider": {"size": [6, 1, 10]}},
            rotation=[-6, 90, 0]),
        pine((60, 35)), pine((70, 5)),
    ]}


def templates(net, town, levels):
    rng = random.Random(town.get("seed", 1))
    out = {"Town": build_town(net, town, levels, rng)}
    for n, lv in enumerate(levels, start=1):
        out[f"Level{n}"] = build_level(net, lv, n)
    out["FreeRoamContent"] = free_roam(town.get("traffic", {}))
    return out


def main(argv):
    town = json.loads((ROOT / "data" / "town.json").read_text())
    levels = json.loads((ROOT / "data" / "levels.json").read_text())["levels"]
    net = Network(town)
    for n, lv in enumerate(levels, start=1):
        for a, b in zip(lv["route"], lv["route"][1:]):
            net.segment(a, b)
    text = "{\"templates\": {\n" + ",\n".join(
        json.dumps(k) + ": " + json.dumps(v, separators=(",", ":")) for k, v in templates(net, town, levels).items()) + "\n}}\n"
    if "--check" in argv:
        if not OUT.exists() or OUT.read_text() != text:
            print(f"{OUT} is not what data/town.json and data/levels.json build: run scripts/build_town.py")
            return 1
        return 0
    OUT.write_text(text)
    print(f"wrote {OUT} ({len(text)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
