#!/usr/bin/env python3
"""The OpenGL case's comparison, run on this case's captures."""
import os
import runpy

runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "opengl-frame", "check-frames.py"),
               run_name="__main__")
