#!/usr/bin/env python3
"""Decodes the CF_DIB that a second process read from the clipboard.

editor_model_tests copies a 23 x 9 true-colour picture to the system
clipboard; a second process of the same program writes the CF_DIB block it
received behind a file header. Pillow decodes that file here, and every pixel
must carry the colour the first process gave it.
"""
import sys

from PIL import Image

WIDTH, HEIGHT = 23, 9


def colour(x, y):
    return ((x * 11 + y * 3) & 0xFF, (y * 29 + 5) & 0xFF, (x * 7 + 100) & 0xFF)


def main(path):
    with Image.open(path) as image:
        if image.size != (WIDTH, HEIGHT):
            print(f"size {image.size}, expected {(WIDTH, HEIGHT)}")
            return 1
        rgb = image.convert("RGB")
        wrong = [(x, y) for y in range(HEIGHT) for x in range(WIDTH) if rgb.getpixel((x, y)) != colour(x, y)]
    if wrong:
        x, y = wrong[0]
        print(f"{len(wrong)} pixels differ; first at {x},{y}: {rgb.getpixel((x, y))} != {colour(x, y)}")
        return 1
    print(f"{WIDTH * HEIGHT} pixels as copied")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
