#!/usr/bin/python3
"""Matrix and Quaternion members against numpy and scipy.

Computes a table of cases with numpy and scipy.spatial.transform (Rotation,
Slerp), writes them as one script program whose every check compares a
member's answer with the expected number, and runs it with twrun. A failed
check stops the program on its line; the line's case is then printed.

Conventions of the script classes, checked here: a matrix is 3 x 4 (the
linear part R, the translation in column 3, points are column vectors);
MakeMatrix gives the transpose of the textbook rotation of q and
MakeInvertedMatrix the textbook one; MakeRotationMatrix(ax, ay, az) is the
transpose of scipy's extrinsic "ZXY" rotation by (az, ax, ay).

Usage: quaternion_matrix_oracle.py TWRUN_EXECUTABLE
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.spatial.transform import Rotation, Slerp

TOLERANCE = 2e-5  # floats: a few units in the last place of numbers near 1
rng = np.random.default_rng(20261213)
lines = [
    "Function Near(a, b, t) {",
    "    Return (a - b <= t) && (b - a <= t);",
    "}",
    "Function NearQ(q, w, x, y, z, t) {",
    "    Return Near(q.GetW(), w, t) && Near(q.GetX(), x, t) && Near(q.GetY(), y, t) && Near(q.GetZ(), z, t);",
    "}",
    "Function NearM(m, a, t) {",
    "    For (r = 0; r < 3; r++) {",
    "        For (c = 0; c < 4; c++) {",
    "            If (!Near(m.GetValue(r, c), a[r * 4 + c], t)) Return 0;",
    "        }",
    "    }",
    "    Return 1;",
    "}",
    "q = New Quaternion();",
    "o = New Quaternion();",
    "m = New Matrix();",
    "n = New Matrix();",
]
cases = {}  # program line -> case name


def num(v):
    return repr(float(v))


def check(case, condition):
    lines.append(f"If (!({condition})) FAIL();")
    cases[len(lines)] = case


def set_q(name, q):
    lines.append(f"{name}.SetValue({', '.join(num(v) for v in q)});")


def q_condition(name, q, tolerance=TOLERANCE, either_sign=False):
    plain = f"NearQ({name}, {', '.join(num(v) for v in q)}, {tolerance})"
    if not either_sign:
        return plain
    return f"{plain} || NearQ({name}, {', '.join(num(-v) for v in q)}, {tolerance})"


def check_matrix(case, name, m34, tolerance=TOLERANCE):
    values = np.asarray(m34).reshape(12)
    lines.append(" ".join(f"expected[{i}] = {num(v)};" for i, v in enumerate(values)))
    check(case, f"NearM({name}, expected, {tolerance})")


def set_m(name, m34):
    # Column by column, as the twelve-number form reads them.
    lines.append(f"{name}.Set({', '.join(num(v) for v in np.asarray(m34).T.reshape(12))});")


def hamilton(a, b):
    w1, x1, y1, z1 = a
    w2, x2, y2, z2 = b
    return np.array([w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
                     w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2])


def conj(q):
    return np.array([q[0], -q[1], -q[2], -q[3]])


def wxyz(rotation):
    x, y, z, w = rotation.as_quat()
    return np.array([w, x, y, z])


def rotation_of(q):
    w, x, y, z = q
    return Rotation.from_quat([x, y, z, w])


def affine(m34):
    return np.vstack([np.asarray(m34), [0, 0, 0, 1]])


def random_unit():
    q = rng.normal(size=4)
    return q / np.linalg.norm(q)


# Angle and axis to a quaternion and back; pi about z gives pi and the axis.
for angle, axis in [(np.pi, (0, 0, 1)), (0.5, (1, 0, 0)), (2.0, (0.6, 0.0, 0.8)), (3.0, (-0.48, 0.6, 0.64))]:
    axis = np.array(axis, dtype=float)
    lines.append(f"q.SetFromAngle({num(angle)}, {', '.join(num(v) for v in axis)});")
    expected = wxyz(Rotation.from_rotvec(angle * axis))
    case = f"SetFromAngle({angle}, {tuple(axis)})"
    check(case, q_condition("q", expected, either_sign=True))
    check(case + " angle", f"Near(q.GetAngleAngle(), {num(angle)}, 1e-3)")
    for i, part in enumerate("XYZ"):
        check(case + " axis", f"Near(q.GetAngle{part}(), {num(axis[i])}, 1e-3)")

for _ in range(4):
    a, b = random_unit() * rng.uniform(0.5, 2.0), random_unit() * rng.uniform(0.5, 2.0)
    set_q("q", a)
    set_q("o", b)
    lines.append("q.Multiply(o);")
    check(f"Multiply {a} {b}", q_condition("q", hamilton(a, b)))
    # The product is the composed rotation.
    composed = wxyz(rotation_of(a / np.linalg.norm(a)) * rotation_of(b / np.linalg.norm(b)))
    lines.append("q.Normalize();")
    check("Multiply against Rotation", q_condition("q", composed, either_sign=True))
    set_q("q", a)
    lines.append("q.Divide(o);")
    check(f"Divide {a} {b}", q_condition("q", hamilton(a, conj(b)) / np.dot(b, b)))
    set_q("q", a)
    lines.append("q.Inverse();")
    check(f"Inverse {a}", q_condition("q", conj(a) / np.dot(a, a)))
    set_q("q", a)
    check(f"DotProduct {a} {b}", f"Near(q.DotProduct(o), {num(np.dot(a, b))}, {TOLERANCE * 4})")

# Slerp: spin 0 against scipy's Slerp (the same rotation either sign), spin 1
# against the formula with one extra half turn.
for t in (0.0, 0.25, 0.5, 0.9, 1.0):
    a, b = random_unit(), random_unit()
    if np.dot(a, b) < 0:
        b = -b
    set_q("q", a)
    set_q("o", b)
    lines.append(f"q.Slerp(o, {num(t)}, 0);")
    keys = Slerp([0.0, 1.0], Rotation.from_quat([[a[1], a[2], a[3], a[0]], [b[1], b[2], b[3], b[0]]]))
    check(f"Slerp t={t} spin 0", q_condition("q", wxyz(keys([t])[0]), either_sign=True))
    theta = np.arccos(np.dot(a, b))
    phi = (np.pi + theta) * t
    expected = (np.sin(theta - phi) * a + np.sin(phi) * b) / np.sin(theta)
    set_q("q", a)
    lines.append(f"q.Slerp(o, {num(t)}, 1);")
    check(f"Slerp t={t} spin 1", q_condition("q", expected, 1e-4))

# Exp of a pure quaternion and Log of a unit one: half the rotation vector.
for _ in range(3):
    v = rng.normal(size=3)
    v *= rng.uniform(0.1, 1.4) / np.linalg.norm(v)
    set_q("q", [0.0, *v])
    lines.append("q.Exp();")
    check(f"Exp {v}", q_condition("q", wxyz(Rotation.from_rotvec(2 * v))))
    unit = random_unit()
    if unit[0] < 0:
        unit = -unit
    set_q("q", unit)
    lines.append("q.Log();")
    check(f"Log {unit}", q_condition("q", [0.0, *(rotation_of(unit).as_rotvec() / 2)]))

# The matrices of a quaternion, and the quaternion of a matrix.
for _ in range(3):
    q = random_unit()
    rotation = rotation_of(q).as_matrix()
    set_q("q", q)
    lines.append("m = q.MakeMatrix();")
    check_matrix(f"MakeMatrix {q}", "m", np.hstack([rotation.T, np.zeros((3, 1))]))
    lines.append("m = q.MakeInvertedMatrix();")
    check_matrix(f"MakeInvertedMatrix {q}", "m", np.hstack([rotation, np.zeros((3, 1))]))
    other = Rotation.from_rotvec(rng.normal(size=3))
    set_m("n", np.hstack([other.as_matrix().T, rng.normal(size=(3, 1))]))
    lines.append("o.SetValue(n);")
    check("SetValue from a Matrix", q_condition("o", wxyz(other), either_sign=True))

# MakeRotationMatrix: the transposed extrinsic ZXY rotation, the stored
# translation in column 3.
for ax, ay, az in [(0.3, -0.7, 1.1), (2.5, 0.1, -3.0), (0.0, 1.5, 0.0)]:
    t = rng.normal(size=3)
    lines.append(f"m.MakeRotationMatrix({num(ax)}, {num(ay)}, {num(az)}, {', '.join(num(v) for v in t)});")
    expected = Rotation.from_euler("ZXY", [az, ax, ay]).as_matrix().T
    check_matrix(f"MakeRotationMatrix {(ax, ay, az)}", "m", np.hstack([expected, t.reshape(3, 1)]))

# Products, inverse and transpose of general affine matrices.
for _ in range(4):
    a = rng.normal(size=(3, 4))
    b = rng.normal(size=(3, 4))
    set_m("m", a)
    set_m("n", b)
    lines.append("m.MulMatrix(n);")
    check_matrix("MulMatrix", "m", (affine(a) @ affine(b))[:3], 1e-4)
    set_m("m", a)
    lines.append("m.Invert();")
    check_matrix("Invert", "m", np.linalg.inv(affine(a))[:3], 1e-3 * max(1.0, np.abs(np.linalg.inv(a[:, :3])).max()))
    set_m("m", a)
    lines.append("m.Transpose();")
    check_matrix("Transpose", "m", np.hstack([a[:, :3].T, a[:, 3:]]), 1e-6)


def main():
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "oracle.src")
        with open(program, "w") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([sys.argv[1], program], capture_output=True, text=True, cwd=folder)
        output = (run.stdout + run.stderr).strip()
        if run.returncode == 0 and not output:
            print(f"{len(cases)} checks passed")
            return 0
        print(output)
        for number, case in cases.items():
            if f"at line {number}." in output:
                print(f"failed case: {case}")
                print(lines[number - 1])
        return 1


if __name__ == "__main__":
    sys.exit(main())
