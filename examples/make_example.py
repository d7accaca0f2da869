#!/usr/bin/env python3
"""Writes the example model of velmor: a confined aquifer with uniform regional flow toward +x
and one pumping well, on a grid refined toward the well.

The flow is the analytic one (complex potential of uniform flow plus a sink), so every file
here follows from the few constants below; the pathlines are integrated in that same field.
Run it from anywhere: it writes into the folder that holds it. Python 3, standard library only,
and deterministic: running it twice gives the same bytes.

Files written (all plain text, LF line ends):
  BAS.DAT, BCF.DAT        grid: 1 layer, 25 rows, 30 columns (MODFLOW basic and BCF records)
  VELOCITY.DAT            seepage velocities of the analytic field, six blocks
  DEFAULT_PARAMETER.DAT   defaults for the random ln K field and the well data
  PATHLINE                three forward particles (two end at the well, one passes it)
  answers.txt             the answers of a batch run on PATHLINE
  backward/PATHLINE       two particles tracked backward from the well to the model's edge
  backward/answers.txt    the answers of a batch run on backward/PATHLINE
"""

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent

# --- The aquifer and the well (metres and days) --------------------------------------------
THICKNESS = 10.0       # b: confined aquifer from z = 0 to z = 10 m
POROSITY = 0.2         # effective porosity n
CONDUCTIVITY = 100.0   # K (m/d), so the transmissivity T = K b = 1000 m^2/d
Q0 = 0.1               # regional Darcy flux toward +x (m/d): hydraulic gradient 0.001
PUMPING = 500.0        # Q, the well's discharge (m^3/d)
HEAD_LEFT = 30.0       # head on the left edge of the grid, far from the well (m)
HEAD_REF_RADIUS = 1000.0  # the well's drawdown term is zero at this distance

# --- The grid: widths refined from 100 m far away to 20 m at the well ---------------------
REFINE = [80.0, 60.0, 45.0, 35.0, 25.0]
DELR = [100.0] * 9 + REFINE + [20.0] * 5 + REFINE[::-1] + [100.0] * 6  # 30 columns, 2090 m
DELC = [100.0] * 5 + REFINE + [20.0] * 5 + REFINE[::-1] + [100.0] * 5  # 25 rows, 1590 m
WELL_COLUMN, WELL_ROW = 17, 13                                         # the middle 20 m cell

NCOL, NROW = len(DELR), len(DELC)
X_EDGE = [sum(DELR[:j]) for j in range(NCOL + 1)]   # x of the left edge of column j+1
Y_TOP = [sum(DELC[i:]) for i in range(NROW)] + [0.0]  # y of the top edge of row i+1
LX, LY = X_EDGE[-1], Y_TOP[0]


def x_centre(j):  # column j = 1..NCOL
    return 0.5 * (X_EDGE[j - 1] + X_EDGE[j])


def y_centre(i):  # row i = 1..NROW; y grows toward row 1, y = 0 at the bottom of row NROW
    return 0.5 * (Y_TOP[i - 1] + Y_TOP[i])


XW, YW = x_centre(WELL_COLUMN), y_centre(WELL_ROW)
STAGNATION_DISTANCE = PUMPING / (2.0 * math.pi * THICKNESS * Q0)  # downstream of the well

# --- Particles and their recording ---------------------------------------------------------
RECORD_SPACING = 25.0   # a pathline point every 25 m of travel
SUBSTEPS = 100          # RK4 steps between two recorded points (0.25 m each)
FORWARD_STARTS = [(150.0, YW + 100.0), (150.0, YW - 200.0), (400.0, YW + 330.0)]
BACKWARD_RADIUS = 8.0   # backward particles start inside the well cell, 8 m from the well
BACKWARD_ANGLES = [135.0, 250.0]  # degrees from +x toward +y


def seepage_velocity(x, y):
    """(vx, vy) of the analytic field: uniform flow plus a sink, divided by the porosity."""
    dx, dy = x - XW, y - YW
    r2 = dx * dx + dy * dy
    sink = PUMPING / (2.0 * math.pi * THICKNESS * r2)
    return (Q0 - sink * dx) / POROSITY, (-sink * dy) / POROSITY


def head(x, y):
    r = math.hypot(x - XW, y - YW)
    if r == 0.0:  # the well cell: the head of its equivalent radius 0.208 times its width
        r = 0.208 * DELR[WELL_COLUMN - 1]
    return (HEAD_LEFT - Q0 / CONDUCTIVITY * x
            + PUMPING / (2.0 * math.pi * CONDUCTIVITY * THICKNESS) * math.log(r / HEAD_REF_RADIUS))


# --- The four stored velocity grids --------------------------------------------------------
def col_centre(i, j):
    """Column-direction velocity at the centre of cell (i, j). At the well the analytic value
    is infinite: there it is the mean of the cell's two column faces, in which the sink's own
    contributions cancel, leaving the regional flow."""
    if (i, j) == (WELL_ROW, WELL_COLUMN):
        return 0.5 * (col_face(i, j - 1) + col_face(i, j))
    return seepage_velocity(x_centre(j), y_centre(i))[0]


def row_centre(i, j):
    """Row-direction velocity (toward increasing row index, i.e. -vy) at the cell centre."""
    if (i, j) == (WELL_ROW, WELL_COLUMN):
        return 0.5 * (row_face(i - 1, j) + row_face(i, j))
    return -seepage_velocity(x_centre(j), y_centre(i))[1]


def col_face(i, j):
    """Column-direction velocity at the middle of the face between (i, j) and (i, j+1)."""
    return seepage_velocity(X_EDGE[j], y_centre(i))[0]


def row_face(i, j):
    """Row-direction velocity at the middle of the face between (i, j) and (i+1, j)."""
    return -seepage_velocity(x_centre(j), Y_TOP[i])[1]


# --- Fortran-like layouts ------------------------------------------------------------------
def fortran_e(v, w=15, d=7):
    """Ew.d: 0.ddddddd E+xx, right-justified in w columns."""
    if v == 0.0:
        text = "0." + "0" * d + "E+00"
    else:
        mantissa, exponent = f"{abs(v):.{d - 1}e}".split("e")
        text = "0." + mantissa.replace(".", "") + f"E{int(exponent) + 1:+03d}"
        if v < 0.0:
            text = "-" + text
    return text.rjust(w)


def written(v):
    """The value that a reader gets back from fortran_e(v)."""
    return float(fortran_e(v))


def control_record(locat, constant, fmtin, iprn, label):
    """A MODFLOW array control record: LOCAT I10, CNSTNT F10.0, FMTIN A20, IPRN I10, label."""
    return f"{locat:10d}{constant:>10}{fmtin:<20}{iprn:10d}   {label}"


def fixed_lines(values, per_line, width, decimals):
    return ["".join(f"{v:{width}.{decimals}f}" for v in values[k:k + per_line])
            for k in range(0, len(values), per_line)]


def grid_values(value_at):
    return [value_at(i, j) for i in range(1, NROW + 1) for j in range(1, NCOL + 1)]


def write_text(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("".join(line + "\n" for line in lines), encoding="ascii", newline="\n")


# --- Model files ---------------------------------------------------------------------------
def bas_lines():
    ibound = [[-1 if i in (1, NROW) or j in (1, NCOL) else 1 for j in range(1, NCOL + 1)]
              for i in range(1, NROW + 1)]
    lines = [
        "Example model: confined aquifer with uniform regional flow and one pumping well",
        "Grid refined toward the well in row 13 column 17. Lengths in metres and times in days",
        "".join(f"{n:10d}" for n in (1, NROW, NCOL, 1, 4)),  # NLAY NROW NCOL NPER ITMUNI
        "".join(f"{u:3d}" for u in [11, 12] + [0] * 9 + [22, 23] + [0] * 11),  # BCF WEL OC PCG
        f"{0:10d}{0:10d}",                                   # IAPART ISTRT
        f"{1:10d}{1:10d}{'(30I3)':<20}{3:10d}   IBOUND: analytic heads fixed on the edge",
    ]
    lines += ["".join(f"{b:3d}" for b in row) for row in ibound]
    lines.append(f"{-999.0:10.1f}")                          # HNOFLO
    lines.append(control_record(1, "1.0", "(10F10.4)", -1, "STRT: analytic heads"))
    for i in range(1, NROW + 1):
        lines += fixed_lines([head(x_centre(j), y_centre(i)) for j in range(1, NCOL + 1)],
                             10, 10, 4)
    lines.append(f"{'1.0':>10}{1:10d}{'1.0':>10}")           # PERLEN NSTP TSMULT: steady
    return lines


def bcf_lines():
    lines = [
        f"{1:10d}{0:10d}{'-1.E30':>10}{0:10d}{'1.0':>10}{1:10d}{0:10d}",  # ISS IBCFCB HDRY ...
        " 0",                                                             # LAYCON: confined
        control_record(11, "1.0", "(10F10.2)", -1, "TRPY"),
        f"{1.0:10.2f}",
        control_record(11, "1.0", "(10F10.2)", -1, "DELR"),
    ]
    lines += fixed_lines(DELR, 10, 10, 2)
    lines.append(control_record(11, "1.0", "(10F10.2)", -1, "DELC"))
    lines += fixed_lines(DELC, 10, 10, 2)
    lines.append(control_record(0, f"{CONDUCTIVITY * THICKNESS:.1f}", "", -1, "TRAN layer 1"))
    return lines


def velocity_lines():
    """One header line, then six blocks of NROW x NCOL values, row 1 first, ten per line;
    blocks 2 to 6 each follow two header lines. Header lines start with a word and hold no
    slash or comma, so that a free-form text read passes over them as one record each."""
    blocks = [
        ("Block 1: vertical velocity at the cell centres (zero in this one-layer model)",
         lambda i, j: 0.0),
        ("Block 2: velocity along the rows toward increasing column index at the cell centres",
         col_centre),
        ("Block 3: velocity along the columns toward increasing row index at the cell centres",
         row_centre),
        ("Block 4: vertical velocity on the lower face of each cell (zero in this model)",
         lambda i, j: 0.0),
        ("Block 5: velocity toward increasing column index on the face to column j+1",
         col_face),
        ("Block 6: velocity toward increasing row index on the face to row i+1",
         row_face),
    ]
    lines = []
    for number, (title, value_at) in enumerate(blocks, start=1):
        if number == 1:
            lines.append("Seepage velocities in metres per day of the example model. " + title)
        else:
            lines += [title, f"Values of row 1 to row {NROW} in turn with {NCOL} columns per row"]
        values = grid_values(value_at)
        lines += ["".join(fortran_e(v) for v in values[k:k + 10]) for k in range(0, len(values), 10)]
    return lines


def default_parameter_lines():
    return [
        "1.0",                         # variance of ln K
        "50.0",                        # correlation length of ln K (m)
        "0.0",                         # initial second transversal moment (type 0)
        "0.0",                         # N, areal recharge (m/d): none, so type 1 uses X_W, Y_W
        f"{PUMPING:.1f}",              # Q_W (m^3/d)
        f"{XW:.1f}",                   # X_W (m)
        f"{YW:.1f}",                   # Y_W (m)
        f"{STAGNATION_DISTANCE:.2f}",  # W (m): well to its stagnation point, Q / (2 pi b q0)
    ]


# --- Pathlines -----------------------------------------------------------------------------
def cell_of(x, y):
    """(column, row) of the cell holding (x, y); a point on an inner edge counts to the column
    on its right and to the row above it, a point on the grid's edge to the cell on that edge."""
    j = next((c for c in range(1, NCOL + 1) if x < X_EDGE[c]), NCOL)
    i = next((r for r in range(1, NROW + 1) if y >= Y_TOP[r]), NROW)
    return j, i


def in_well_cell(x, y):
    j, i = WELL_COLUMN, WELL_ROW
    return X_EDGE[j - 1] <= x <= X_EDGE[j] and Y_TOP[i] <= y <= Y_TOP[i - 1]


def outside_grid(x, y):
    return not (0.0 <= x <= LX and 0.0 <= y <= LY)


def track(x, y, direction, stop):
    """Integrates the path of a particle through the analytic field by arc length s (RK4 on
    dx/ds = d v/|v|, dt/ds = 1/|v|, d = +1 forward, -1 backward) from (x, y) until stop()
    holds; the stopping point is found by bisection of the last step. Returns the points
    (x, y, t), one every RECORD_SPACING of travel, the start and the stopping point."""
    def rate(p):
        vx, vy = seepage_velocity(p[0], p[1])
        speed = math.hypot(vx, vy)
        return (direction * vx / speed, direction * vy / speed, 1.0 / speed)

    def rk4(p, h):
        k1 = rate(p)
        k2 = rate([p[n] + 0.5 * h * k1[n] for n in range(3)])
        k3 = rate([p[n] + 0.5 * h * k2[n] for n in range(3)])
        k4 = rate([p[n] + h * k3[n] for n in range(3)])
        return [p[n] + h / 6.0 * (k1[n] + 2.0 * k2[n] + 2.0 * k3[n] + k4[n]) for n in range(3)]

    h = RECORD_SPACING / SUBSTEPS
    p = [x, y, 0.0]
    points = [tuple(p)]
    step = 0
    while True:
        q = rk4(p, h)
        if stop(q[0], q[1]):
            lo, hi = 0.0, h  # stop() is false at lo and true at hi
            for _ in range(60):
                mid = 0.5 * (lo + hi)
                if stop(*rk4(p, mid)[:2]):
                    hi = mid
                else:
                    lo = mid
            x, y, t = rk4(p, hi)  # on the well cell's face, or a hair beyond the grid's edge
            points.append((min(max(x, 0.0), LX), min(max(y, 0.0), LY), t))
            return points
        p, step = q, step + 1
        if step % SUBSTEPS == 0:
            points.append(tuple(p))
        if step > 1_000_000:
            raise RuntimeError("particle does not stop")


def pathline_records(particles, direction):
    """Records as the particle tracker writes them: particle number (negative when tracked
    backward), x, y, local z, global z, time, column, row, layer, time step."""
    records = []
    for number, (points, ends_in_well) in enumerate(particles, start=1):
        for k, (x, y, t) in enumerate(points):
            x, y = written(x), written(y)
            j, i = cell_of(x, y)
            if ends_in_well and k == len(points) - 1:
                j, i = WELL_COLUMN, WELL_ROW  # stopped on the well cell's face, entering it
            records.append(f"{direction * number:6d}{fortran_e(x)}{fortran_e(y)}"
                           f"{fortran_e(0.5)}{fortran_e(0.5 * THICKNESS)}{fortran_e(t)}"
                           f"{j:6d}{i:6d}{1:6d}{1:6d}")
    return records


def pathline_header(what):
    return [
        f"Pathlines of the example model tracked {what} in the steady flow",
        "Columns: particle x y local-z global-z time column row layer time-step",
        "Lengths in metres and times in days from the start of tracking",
    ]


def forward_particles():
    particles = []
    for x, y in FORWARD_STARTS:
        points = track(x, y, +1.0, lambda px, py: in_well_cell(px, py) or outside_grid(px, py))
        particles.append((points, in_well_cell(*points[-1][:2])))
    return particles


def backward_particles():
    particles = []
    for angle in BACKWARD_ANGLES:
        a = math.radians(angle)
        x, y = XW + BACKWARD_RADIUS * math.cos(a), YW + BACKWARD_RADIUS * math.sin(a)
        points = track(x, y, -1.0, outside_grid)
        particles.append((points, False))
    return particles


def main():
    write_text(HERE / "BAS.DAT", bas_lines())
    write_text(HERE / "BCF.DAT", bcf_lines())
    write_text(HERE / "VELOCITY.DAT", velocity_lines())
    write_text(HERE / "DEFAULT_PARAMETER.DAT", default_parameter_lines())
    write_text(HERE / "PATHLINE", pathline_header("forward")
               + pathline_records(forward_particles(), +1))
    write_text(HERE / "backward" / "PATHLINE", pathline_header("backward")
               + pathline_records(backward_particles(), -1))
    # Per particle: variance, correlation length, type, initial moment, result file name;
    # an empty answer takes the value offered. First line: the opening pause; last: the closing.
    write_text(HERE / "answers.txt", [
        "",
        "", "", "", "", "",                    # particle 1: every default, RESULT1.DAT
        "", "100", "2", "", "",                # particle 2: lambda 100 m, type 2 estimate
        "0.5", "", "0", "25", "PASSING.DAT",   # particle 3: sigma^2 0.5, moment 25 m^2 typed
        "",
    ])
    write_text(HERE / "backward" / "answers.txt", [
        "",
        "", "", "1", "", "",                   # particle 1: type 1 estimate at the well
        "2.0", "30", "", "", "",               # particle 2: sigma^2 2, lambda 30 m, type 0
        "",
    ])


if __name__ == "__main__":
    main()
