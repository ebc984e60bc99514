"""Sizes of what we ship, in bytes.

The Linux client is measured stripped (a stripped copy; the build keeps its
symbols). pelvane_setup is measured as built and, for what it adds beyond
the files it carries, through its build variant that carries nothing
(pelvane_setup_plain: the same program, which looks for the files beside
itself instead).
"""

import os
import shutil
import subprocess
import tempfile


def stripped_size(path):
    """The size of a stripped copy of the executable at `path`."""
    with tempfile.TemporaryDirectory(prefix="dromik-bench-strip-") as scratch:
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copyfile(path, copy)
        subprocess.run(["strip", "--strip-all", copy], check=True)
        return os.path.getsize(copy)


def file_size(path):
    return os.path.getsize(path)
