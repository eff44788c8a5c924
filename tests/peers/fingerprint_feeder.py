#!/usr/bin/env python3
"""Feeds libfprint's virtual_image reader for tests: fingerprint_feeder.py SOCKET good|retry.

libfprint (with FP_VIRTUAL_IMAGE=SOCKET) listens on SOCKET while a reading
waits for a finger; this connects when the socket appears and sends either a
synthetic print (ridges in rings with breaks, where the reader finds minutiae)
as two native 32-bit integers, width and height, then the grey bytes, or the
pair -1, 0: the reader's "try again" answer.
"""
import math
import random
import socket
import struct
import sys
import time

path, mode = sys.argv[1], sys.argv[2]
# The reader listens only while a reading waits: try for ten seconds.
s = None
for _ in range(200):
    try:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(path)
        break
    except OSError:
        s.close()
        s = None
        time.sleep(0.05)
if s is None:
    sys.exit("no reader listens on " + path)
if mode == "retry":
    s.sendall(struct.pack("<ii", -1, 0))
else:
    random.seed(7)
    w, h = 300, 400
    cx, cy = w / 2, h / 2.2
    breaks = [(random.uniform(0, w), random.uniform(0, h)) for _ in range(40)]
    out = bytearray()
    for y in range(h):
        for x in range(w):
            r = math.hypot((x - cx) * 1.2, y - cy) + 6 * math.sin(x / 23.0) + 4 * math.sin(y / 17.0)
            v = math.sin(r / 2.2)
            if any((x - bx) ** 2 + (y - by) ** 2 < 30 for bx, by in breaks):
                v = 1
            out.append(40 if v < 0 else 215)
    data = bytes(out)
    s.sendall(struct.pack("<ii", w, h) + data)
time.sleep(2)
