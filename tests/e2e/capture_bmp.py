"""Reading the window captures and saved pictures of the e2e cases."""
import struct

import numpy as np


def read_bmp(path):
    """RGB rows, top row first, of an uncompressed 24- or 32-bit BMP."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    assert bits in (24, 32) and compression in (0, 3), (path, bits, compression)
    step = (width * bits // 8 + 3) & ~3
    rows = np.frombuffer(data, np.uint8, step * abs(height), offset).reshape(abs(height), step)
    pixels = rows[:, :width * bits // 8].reshape(abs(height), width, bits // 8)[:, :, 2::-1]
    return pixels[::-1] if height > 0 else pixels
