"""What a run left where it wrote: a file's bytes, whether a file holds a
PNG, and the hidden names left in a folder."""

import os

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def is_png(path):
    try:
        with open(path, "rb") as f:
            return f.read(8) == PNG_SIGNATURE
    except OSError:
        return False


def hidden_files(directory):
    return [n for n in os.listdir(directory) if n.startswith(".")]
