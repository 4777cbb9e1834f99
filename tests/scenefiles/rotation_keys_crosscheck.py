#!/usr/bin/python3
"""A text scene's rotation keys against scipy's rotations.

Runs the rotation-key test of the scene-file test executable with
TW_ROTATION_KEYS_OUT set: each key's step (angle in radians, axis) and the
absolute rotation the loader chained (w, x, y, z). Each absolute rotation must
be scipy's composition of the previous one with the step's rotation about
the normalised axis, as a quaternion up to its sign.

Usage: rotation_keys_crosscheck.py SCENEFILES_TESTS_EXECUTABLE
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.spatial.transform import Rotation


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "keys.txt")
        env = dict(os.environ, TW_ROTATION_KEYS_OUT=path)
        subprocess.run([sys.argv[1], "--gtest_filter=RukFile.RotationKeysChainIntoAbsoluteRotations"], env=env,
                       check=True, stdout=subprocess.DEVNULL)
        rows = np.loadtxt(path, ndmin=2)
    if len(rows) < 2:
        print("rotation keys: fewer than two keys written")
        return 1
    failures = 0
    chained = Rotation.identity()
    for i, row in enumerate(rows):
        angle, axis, loaded = row[0], row[1:4], row[4:8]
        chained = chained * Rotation.from_rotvec(angle * axis / np.linalg.norm(axis))
        x, y, z, w = chained.as_quat()
        expected = np.array([w, x, y, z])
        error = min(np.abs(loaded - expected).max(), np.abs(loaded + expected).max())
        if error > 1e-5:
            print("key %d: loaded %s, scipy %s" % (i, loaded, expected))
            failures += 1
    print("rotation keys: %d of %d differ from scipy" % (failures, len(rows)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
