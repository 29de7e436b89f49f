#!/usr/bin/env python3
"""Waits until the screen of $DISPLAY shows the native game's title screen, pixel for pixel
but for the countdown's dots (they move with the real calendar) and the options key's note
laid over the bottom right corner (the native picture is the page alone):
    title_check.py NATIVE_BUILD WORK_DIR [SECONDS [PID]]
The native picture comes from NATIVE_BUILD/tests/title_page; the screen is read with
ImageMagick's import. Leaves WORK_DIR/screen.png, the last screen read. Exit status 0 when
the title was found, 1 when the time ran out or process PID (the game) ended."""
import os
import subprocess
import sys
import time

W, H = 640, 480


# The bottom right corner: the countdown's dots and the options key's note.
CORNER_X = 460


def in_countdown(x, y):
    return x >= CORNER_X and y >= 450


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b'P6' and fields[3] == b'255', 'a binary 8-bit PPM'
    return int(fields[1]), int(fields[2]), data[at + 1:]


def find_title(screen, sw, sh, title):
    """The title's top-left on the screen, or None."""
    # A row of the picture with many colours anchors the search.
    anchor = max(range(0, 440, 8), key=lambda r: len(set(title[r * W * 3:(r + 1) * W * 3:3])))
    row = title[anchor * W * 3:(anchor + 1) * W * 3]
    for y in range(anchor, sh - (H - anchor) + 1):
        line = screen[y * sw * 3:(y + 1) * sw * 3]
        x = line.find(row)
        while x >= 0:
            if x % 3 == 0 and matches(screen, sw, title, x // 3, y - anchor):
                return x // 3, y - anchor
            x = line.find(row, x + 1)
    return None


def matches(screen, sw, title, left, top):
    for y in range(H):
        s = screen[((top + y) * sw + left) * 3:((top + y) * sw + left + W) * 3]
        t = title[y * W * 3:(y + 1) * W * 3]
        if y < 450:
            if s != t:
                return False
        elif s[:CORNER_X * 3] != t[:CORNER_X * 3]:
            return False
    return True


def main():
    native, work = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 120
    pid = int(sys.argv[4]) if len(sys.argv) > 4 else None
    subprocess.run([native + '/tests/title_page', native + '/data', work + '/native_title.ppm'], check=True)
    tw, th, title = read_ppm(work + '/native_title.ppm')
    assert (tw, th) == (W, H)
    until = time.monotonic() + seconds
    while time.monotonic() < until and (pid is None or os.path.exists('/proc/%d' % pid)):
        shot = work + '/screen.ppm'
        if subprocess.run(['import', '-window', 'root', '-depth', '8', shot], stderr=subprocess.DEVNULL).returncode == 0:
            sw, sh, screen = read_ppm(shot)
            found = find_title(screen, sw, sh, title)
            if found:
                subprocess.run(['convert', shot, work + '/screen.png'])
                print('the title screen at %d,%d of the screen' % found)
                return 0
        time.sleep(0.5)
    subprocess.run(['convert', work + '/screen.ppm', work + '/screen.png'])
    return 1


sys.exit(main())
