#!/usr/bin/env python3
"""Checks the example model files against the analytic flow they were made from, reading them
the way velmor does (fixed fields in BAS.DAT, free-form records elsewhere). Prints one line per
check and exits with status 1 if any fails. Python 3, standard library only."""

import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # leave no cache folder among the model files
import make_example as model  # noqa: E402

HERE = Path(__file__).resolve().parent
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def close(a, b, rel=2e-7, absolute=1e-12):
    return abs(a - b) <= max(rel * max(abs(a), abs(b)), absolute)


def lines_of(name):
    data = (HERE / name).read_bytes()
    check(data.endswith(b"\n") and b"\r" not in data and data.isascii(),
          f"{name}: ASCII text with LF line ends, ending in a line end")
    return data.decode("ascii").split("\n")[:-1]


class Records:
    """Free-form records: text reads take the first item of the next non-blank line; a number
    read takes as many lines as it needs and drops the rest of its last line."""

    def __init__(self, lines):
        self.lines, self.at = lines, 0

    def text(self):
        while not self.lines[self.at].strip():
            self.at += 1
        line = self.lines[self.at]
        self.at += 1
        return line

    def numbers(self, n):
        values = []
        while len(values) < n:
            values += [float(v) for v in self.lines[self.at].replace(",", " ").split()]
            self.at += 1
        return values[:n]


def safe_header(line):
    """A header passed over by a free-form text read as one record: it holds an item, and
    nothing that a reader could take for a slash, a repeat count or a quoted text."""
    return bool(line.strip()) and not any(c in line for c in "/,'\"*")


def check_grid():
    lines = lines_of("BAS.DAT")
    dims = [int(lines[2][k:k + 10] or 0) for k in range(0, 50, 10)]
    check(dims[:3] == [1, model.NROW, model.NCOL], f"BAS.DAT: 5I10 line gives nlay 1, "
          f"nrow {model.NROW}, ncol {model.NCOL} ({dims})")
    bcf = Records(lines_of("BCF.DAT"))
    for _ in range(5):
        bcf.text()
    delr = bcf.numbers(dims[2])
    bcf.text()
    delc = bcf.numbers(dims[1])
    check(delr == model.DELR and delc == model.DELC, "BCF.DAT: DELR and DELC read as written")
    check(sum(delr) == 2090.0 and sum(delc) == 1590.0,
          f"BCF.DAT: the widths sum to the model's extent 2090 m x 1590 m")
    check(min(delr) == min(delc) == 20.0 and max(delr) == max(delc) == 100.0
          and delr[model.WELL_COLUMN - 1] == delc[model.WELL_ROW - 1] == 20.0,
          "BCF.DAT: widths from 100 m down to 20 m at the well cell")
    controls = [line for line in lines_of("BCF.DAT") if line.rstrip().endswith(("DELR", "DELC"))]
    check(all(int(c[0:10]) == 11 and float(c[10:20]) == 1.0 and c[20:40].strip() == "(10F10.2)"
              and int(c[40:50]) == -1 for c in controls) and len(controls) == 2,
          "BCF.DAT: DELR and DELC control records in the columns I10 F10.0 A20 I10")


def check_velocities():
    size = (HERE / "VELOCITY.DAT").stat().st_size
    check(size < 200_000, f"VELOCITY.DAT: {size} bytes")
    records = Records(lines_of("VELOCITY.DAT"))
    headers, blocks = [], []
    for number in range(1, 7):
        headers += [records.text() for _ in range(1 if number == 1 else 2)]
        blocks.append(records.numbers(model.NROW * model.NCOL))
    check(all(safe_header(h) for h in headers), "VELOCITY.DAT: 11 header lines, safe to skip")
    check(records.at == len(records.lines), "VELOCITY.DAT: nothing after block 6")
    values = [v for block in blocks for v in block]
    check(all(math.isfinite(v) and abs(v) < 1e29 for v in values),
          "VELOCITY.DAT: every value finite and below the no-data limit")
    check(not any(blocks[0]) and not any(blocks[3]), "VELOCITY.DAT: blocks 1 and 4 hold zeros")

    def at(block, i, j):
        return blocks[block - 1][(i - 1) * model.NCOL + (j - 1)]

    well = (model.WELL_ROW, model.WELL_COLUMN)
    worst = {2: 0.0, 3: 0.0, 5: 0.0, 6: 0.0}
    for i in range(1, model.NROW + 1):
        for j in range(1, model.NCOL + 1):
            expected = {
                5: model.seepage_velocity(model.X_EDGE[j], model.y_centre(i))[0],
                6: -model.seepage_velocity(model.x_centre(j), model.Y_TOP[i])[1],
            }
            if (i, j) != well:
                vx, vy = model.seepage_velocity(model.x_centre(j), model.y_centre(i))
                expected.update({2: vx, 3: -vy})
            for block, value in expected.items():
                worst[block] = max(worst[block], abs(at(block, i, j) - value)
                                   / max(abs(value), 1e-12))
    check(all(w <= 1e-6 for w in worst.values()), "VELOCITY.DAT: blocks 2, 3, 5, 6 match the "
          "analytic field at cell centres and face middles (largest relative difference "
          f"{max(worst.values()):.1e})")
    i, j = well
    check(close(at(2, i, j), 0.5 * (at(5, i, j - 1) + at(5, i, j)), 1e-6)
          and close(at(2, i, j), model.Q0 / model.POROSITY, 1e-6)
          and abs(at(3, i, j)) < 1e-12,
          f"VELOCITY.DAT: well cell centre holds the mean of its faces ({at(2, i, j)}, "
          f"{at(3, i, j)})")
    check(at(5, i, j - 1) > 0.0 > at(5, i, j) and at(6, i - 1, j) > 0.0 > at(6, i, j),
          "VELOCITY.DAT: every face of the well cell points into it")


def segment_miss(a, b, direction, steps=2000):
    """How far a particle moved from point a for the time from a to b misses point b."""
    (x, y, t0, _, _), (xb, yb, t1, _, _) = a, b
    h = direction * (t1 - t0) / steps
    for _ in range(steps):
        vx, vy = model.seepage_velocity(x, y)
        vx, vy = model.seepage_velocity(x + 0.5 * h * vx, y + 0.5 * h * vy)
        x, y = x + h * vx, y + h * vy
    return math.hypot(x - xb, y - yb)


def check_pathline(name, direction, ends):
    lines = lines_of(name)
    check(all(safe_header(h) for h in lines[:3]), f"{name}: three header lines, safe to skip")
    particles = {}
    for line in lines[3:]:
        fields = line.split()
        ints = [int(fields[n]) for n in (0, 6, 7, 8, 9)]
        particles.setdefault(ints[0], []).append(
            (float(fields[1]), float(fields[2]), float(fields[5]), ints[1], ints[2]))
        assert len(fields) == 10
    check(all(p * direction > 0 for p in particles)
          and sorted(abs(p) for p in particles) == list(range(1, len(particles) + 1)),
          f"{name}: particles 1..{len(particles)}, all with the sign {direction:+d}")
    for number, points in particles.items():
        label = f"{name} particle {number}"
        n = len(points)
        check(20 <= n <= 80, f"{label}: {n} points")
        inside = all(model.X_EDGE[j - 1] <= x <= model.X_EDGE[j]
                     and model.Y_TOP[i] <= y <= model.Y_TOP[i - 1] for x, y, _, j, i in points)
        check(inside, f"{label}: every point lies in the cell its column and row name")
        times = [t for _, _, t, _, _ in points]
        check(times[0] == 0.0 and all(b > a for a, b in zip(times, times[1:])),
              f"{label}: times grow from 0")
        # Along a streamline the stream function of uniform flow plus a sink stays constant
        # (up to the 7 digits written). Times: each segment integrated anew in time from its
        # first point (midpoint rule, 2000 steps over the recorded time) must end at its second.
        psi = [model.Q0 * model.THICKNESS * (y - model.YW) - model.PUMPING / (2 * math.pi)
               * math.atan2(y - model.YW, x - model.XW) for x, y, _, _, _ in points]
        spread = max(psi) - min(psi)
        miss = max(segment_miss(a, b, direction) for a, b in zip(points, points[1:]))
        check(spread < 5e-3 and miss < 5e-3,
              f"{label}: points on one streamline (stream function within {spread:.1e} m2 per "
              f"day), and the flow carries each point to the next in the time recorded "
              f"(missed by {miss:.1e} m at most)")
        x, y, _, j, i = points[-1]
        expected = ends[abs(number) - 1]
        if expected == "well":
            ok = (j, i) == (model.WELL_COLUMN, model.WELL_ROW) and model.in_well_cell(x, y)
        else:
            ok = (x, y) != (points[-2][0], points[-2][1]) and (
                {"left": x == 0.0, "right": x == model.LX}[expected])
        check(ok, f"{label}: ends at the {expected} ({x}, {y}) in cell ({j}, {i})")
    return len(particles)


def check_answers(name, particles):
    lines = lines_of(name)
    check(len(lines) == 2 + 5 * particles,
          f"{name}: {len(lines)} answers for {particles} particles and the two pauses")


def check_parameters():
    values = [float(v) for v in lines_of("DEFAULT_PARAMETER.DAT")]
    check(len(values) == 8 and values[5:7] == [model.XW, model.YW] and values[4] == 500.0,
          f"DEFAULT_PARAMETER.DAT: eight values, the well at ({values[5]}, {values[6]})")


def main():
    check_grid()
    check_velocities()
    check_parameters()
    check_answers("answers.txt", check_pathline("PATHLINE", +1, ["well", "well", "right"]))
    check_answers("backward/answers.txt",
                  check_pathline("backward/PATHLINE", -1, ["left", "left"]))
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
