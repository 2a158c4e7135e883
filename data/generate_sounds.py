#!/usr/bin/env python3
"""Writes the two prompt sounds of data/sounds/ once: our own short synthesized tones.

The committed .wav files are the source of truth; this script records how they were made
(`python3 data/generate_sounds.py`). Both are complete RIFF WAVE files of uncompressed PCM:

- prompt_on.wav: mono, 22050 samples/s, 16-bit signed, 4470 samples = 8940 bytes of samples,
  a rising two-note chime (about 0.2 s) that confirms a switch turned on or an action done;
- prompt_off.wav: mono, 11025 samples/s, 8-bit unsigned, 2333 samples = 2333 bytes of samples,
  a falling glide (about 0.21 s) for a switch turned off. Its data chunk has an odd size, so
  RIFF requires one pad byte after it; the pad counts in the RIFF size, not in the data size.
"""

import math
import struct
from pathlib import Path

OUT = Path(__file__).resolve().parent / "sounds"


def riff_wave(rate, bits, samples):
    block_align = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block_align, block_align, bits)
    pad = b"\0" if len(samples) % 2 else b""
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", len(samples)) + samples + pad)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def envelope(i, count, attack):
    """Quick rise, then a linear fade to silence at the end so the tone does not click."""
    rise = min(1.0, i / attack)
    return rise * (1.0 - i / count)


def on_sound():
    rate, count = 22050, 4470
    half = count // 2
    data = bytearray()
    for i in range(count):
        # Two notes, the second a fifth above the first, each with its own decay.
        frequency, local, length = (880.0, i, half) if i < half else (1320.0, i - half,
                                                                       count - half)
        value = 0.45 * envelope(local, length, 60) * math.sin(2 * math.pi * frequency * i / rate)
        data += struct.pack("<h", round(value * 32767))
    assert len(data) == 8940
    return riff_wave(rate, 16, bytes(data))


def off_sound():
    rate, count = 11025, 2333
    data = bytearray()
    phase = 0.0
    for i in range(count):
        # A glide from 660 Hz down to 440 Hz.
        frequency = 660.0 - 220.0 * i / count
        phase += 2 * math.pi * frequency / rate
        value = 0.45 * envelope(i, count, 30) * math.sin(phase)
        data.append(128 + round(value * 127))
    assert len(data) == 2333
    return riff_wave(rate, 8, bytes(data))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "prompt_on.wav").write_bytes(on_sound())
    (OUT / "prompt_off.wav").write_bytes(off_sound())


if __name__ == "__main__":
    main()
