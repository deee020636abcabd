#!/usr/bin/env python3
"""Writes the example designs in examples/ (run from the repository root or pass a folder).

Each design is a list of layers; a layer is a dict with an envelope of up to three
(seconds, percent) points, a pan and up to three oscillators (main, fm, volume), each
(type, frequency Hz, volume %, offset %, reverse). The bytes follow the design format the
document writes: magic, version, sample count, layer count, then one record per layer.
"""
import os
import struct
import sys

WAVES = ["None", "Sine", "Saw", "Rectangle", "Random", "Saw2", "Rectan2", "Triangle", "Random2",
         "Rect_3", "Rect_4", "Rect_8", "Rect_16", "Saw_3", "Saw_4", "Saw_6", "Saw_8"]
VERSION = 20120418


def varint(value):
    value &= 0xFFFFFFFF
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def scaled(value, scale):
    v = value * scale
    return int(v + 0.5) if v > 0 else -int(-v + 0.5)


def osc(wave, frequency, volume=100.0, offset=0.0, reverse=False):
    return (WAVES.index(wave), frequency, volume, offset, reverse)


def design(seconds, layers):
    out = bytearray(b"GRALMIX-") + struct.pack("<I", VERSION)
    out += varint(round(seconds * 44100)) + varint(len(layers))
    for layer in layers:
        flags, body = 0, bytearray()
        points = layer.get("envelope", [])
        if points:
            flags |= 0x04
            body += varint(len(points))
            for time, level in points:
                body += varint(scaled(time, 1000)) + varint(level)
        if layer.get("pan", 0):
            flags |= 0x08
            body += struct.pack("<b", layer["pan"])
        for bit, name in ((0x10, "main"), (0x20, "fm"), (0x40, "volume")):
            if name in layer:
                wave, frequency, volume, offset, reverse = layer[name]
                flags |= bit
                body += varint(wave) + varint(1 if reverse else 0)
                body += varint(scaled(frequency, 10)) + varint(scaled(volume, 10))
                body += varint(scaled(offset, 10))
        out += bytes([flags]) + body
    return bytes(out)


EXAMPLES = {
    # A bright zap whose pitch falls by two and a half octaves.
    "laser": design(0.35, [
        {"envelope": [(0.003, 100), (0.2, 70), (0.147, 0)],
         "main": osc("Saw2", 1800, 100), "fm": osc("Saw", 2.8, 30)},
        {"envelope": [(0.003, 100), (0.2, 60), (0.147, 0)],
         "main": osc("Rectangle", 900, 50), "fm": osc("Saw", 2.8, 30)},
    ]),
    # Two square-wave notes, B5 then E6.
    "coin": design(0.5, [
        {"envelope": [(0.002, 100), (0.07, 100), (0.005, 0)],
         "main": osc("Rectangle", 987.8, 70)},
        {"envelope": [(0.075, 0), (0.002, 100), (0.4, 0)],
         "main": osc("Rectangle", 1318.5, 70)},
    ]),
    # A noise burst that darkens as it fades, over crunchy held noise and a hiss.
    "explosion": design(1.8, [
        {"envelope": [(0.005, 100), (0.3, 60), (1.4, 0)],
         "main": osc("Random", 2000, 150), "fm": osc("Saw", 0.5, 15)},
        {"envelope": [(0.002, 100), (0.5, 40), (1.2, 0)], "pan": -20,
         "main": osc("Random2", 180, 120)},
        {"envelope": [(0.001, 100), (0.15, 20), (0.4, 0)], "pan": 20,
         "main": osc("Random", 6000, 60)},
    ]),
    # A struck bell: a fundamental, two inharmonic partials and a slowly beating hum.
    "bell": design(2.5, [
        {"envelope": [(0.002, 100), (0.4, 55), (2.0, 0)],
         "main": osc("Sine", 880, 90)},
        {"envelope": [(0.002, 100), (0.2, 30), (0.8, 0)], "pan": -15,
         "main": osc("Sine", 2428.8, 50)},
        {"envelope": [(0.001, 100), (0.08, 20), (0.3, 0)], "pan": 15,
         "main": osc("Sine", 4752, 30)},
        {"envelope": [(0.005, 100), (0.8, 60), (1.6, 0)],
         "main": osc("Sine", 440, 70), "volume": osc("Sine", 3, 30)},
    ]),
    # A rising staircase of notes: the FM oscillator is an eight-step saw, reversed.
    "powerup": design(0.6, [
        {"envelope": [(0.005, 100), (0.5, 80), (0.095, 0)],
         "main": osc("Rectangle", 660, 70), "fm": osc("Saw_8", 1.6, 25, reverse=True)},
        {"envelope": [(0.005, 100), (0.5, 80), (0.095, 0)], "pan": 25,
         "main": osc("Triangle", 1320, 50), "fm": osc("Saw_8", 1.6, 25, reverse=True)},
    ]),
    # A short nasal blip sliding up half an octave.
    "jump": design(0.3, [
        {"envelope": [(0.003, 100), (0.2, 80), (0.097, 0)],
         "main": osc("Rect_4", 300, 70), "fm": osc("Saw", 3.3, 12, reverse=True)},
    ]),
    # A thud: a click of noise over a falling square.
    "hit": design(0.25, [
        {"envelope": [(0.001, 100), (0.05, 30), (0.15, 0)],
         "main": osc("Random", 3000, 120)},
        {"envelope": [(0.001, 100), (0.1, 50), (0.12, 0)],
         "main": osc("Rectangle", 220, 80), "fm": osc("Saw", 4, 20)},
    ]),
    # A siren sweeping up and down once a second, with a slight wobble in loudness.
    "siren": design(2.0, [
        {"envelope": [(0.05, 100), (1.8, 100), (0.15, 0)],
         "main": osc("Saw2", 800, 140), "fm": osc("Triangle", 1, 15),
         "volume": osc("Sine", 6, 20)},
    ]),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples"
    os.makedirs(folder, exist_ok=True)
    for name, data in EXAMPLES.items():
        with open(os.path.join(folder, name + ".gralmix"), "wb") as f:
            f.write(data)
        print(os.path.join(folder, name + ".gralmix"), len(data), "bytes")


if __name__ == "__main__":
    main()
