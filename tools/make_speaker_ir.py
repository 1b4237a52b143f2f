#!/usr/bin/env python3
"""Generates a small-speaker impulse response as a mono 32-bit float WAV file.

The response is built from a unit impulse run through a second-order high-pass (the cabinet's
low-frequency roll-off), a few peaking resonances (cone and cabinet modes), a second-order
low-pass (the cone's upper limit) and a short burst of decaying, low-passed noise (the box's early
reflections). It is then moved so that its largest sample lands on the requested index, scaled so
that this sample is the peak value, and faded out over the last part of its length. Everything is
seeded, so the same arguments always give the same bytes.

Characters are parameter sets; every value of a character can be overridden on the command line.

    make_speaker_ir.py --rate 44100 --length 5378 --peak-index 46 out.wav
"""

import argparse
import math
import random
import struct
import sys

CHARACTERS = {
    # A 3-inch full-range driver in a small plastic box.
    "small": {
        "low_cut": 180.0,
        "high_cut": 6500.0,
        "resonances": [(420.0, 4.0, 2.5), (1800.0, 3.0, 3.0), (3400.0, -4.0, 2.0)],
        "decay_ms": 18.0,
        "noise": 0.05,
        "noise_decay_ms": 6.0,
    },
    # A slightly larger, darker box.
    "warm": {
        "low_cut": 110.0,
        "high_cut": 4200.0,
        "resonances": [(250.0, 3.0, 2.0), (1200.0, 2.0, 2.5)],
        "decay_ms": 25.0,
        "noise": 0.04,
        "noise_decay_ms": 8.0,
    },
    # A thin, bright radio speaker.
    "thin": {
        "low_cut": 400.0,
        "high_cut": 7500.0,
        "resonances": [(900.0, 5.0, 3.0), (2600.0, 4.0, 4.0)],
        "decay_ms": 12.0,
        "noise": 0.06,
        "noise_decay_ms": 4.0,
    },
}


class Biquad:
    """RBJ cookbook biquad in transposed direct form II, double precision."""

    def __init__(self, b0, b1, b2, a0, a1, a2):
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0
        self.s1 = self.s2 = 0.0

    def __call__(self, x):
        y = self.b0 * x + self.s1
        self.s1 = self.b1 * x + self.s2 - self.a1 * y
        self.s2 = self.b2 * x - self.a2 * y
        return y


def clamp_frequency(hz, rate):
    return min(max(hz, 1.0), 0.45 * rate)


def high_pass(hz, q, rate):
    w = 2.0 * math.pi * clamp_frequency(hz, rate) / rate
    alpha, c = math.sin(w) / (2.0 * q), math.cos(w)
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha)


def low_pass(hz, q, rate):
    w = 2.0 * math.pi * clamp_frequency(hz, rate) / rate
    alpha, c = math.sin(w) / (2.0 * q), math.cos(w)
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha)


def peaking(hz, gain_db, q, rate):
    w = 2.0 * math.pi * clamp_frequency(hz, rate) / rate
    a = 10.0 ** (gain_db / 40.0)
    alpha, c = math.sin(w) / (2.0 * q), math.cos(w)
    return Biquad(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a)


def render(rate, length, peak_index, peak, seed, character):
    filters = [high_pass(character["low_cut"], 0.9, rate)]
    filters += [peaking(f, g, q, rate) for f, g, q in character["resonances"]]
    filters += [low_pass(character["high_cut"], 0.8, rate), low_pass(character["high_cut"] * 1.4, 0.6, rate)]
    noise_lp = low_pass(character["high_cut"] * 0.7, 0.7, rate)

    rng = random.Random(seed)
    decay = math.exp(-1.0 / (character["decay_ms"] * 0.001 * rate))
    noise_decay = math.exp(-1.0 / (character["noise_decay_ms"] * 0.001 * rate))
    work = length + peak_index

    out = []
    envelope, noise_envelope = 1.0, character["noise"]
    for n in range(work):
        x = 1.0 if n == 0 else 0.0
        x += noise_lp(rng.uniform(-1.0, 1.0)) * noise_envelope
        noise_envelope *= noise_decay
        for f in filters:
            x = f(x)
        # An extra exponential decay keeps the tail short whatever the resonances do.
        out.append(x * envelope)
        envelope *= decay

    top = max(range(len(out)), key=lambda i: abs(out[i]))
    scale = peak / out[top]
    shift = top - peak_index
    if shift >= 0:
        samples = out[shift:shift + length]
    else:
        samples = [0.0] * (-shift) + out[:length + shift]
    samples = [s * scale for s in samples]

    fade = max(1, length // 8)
    for i in range(fade):
        samples[length - fade + i] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / fade))
    return samples


def wav_bytes(samples, rate, peak_chunk=False):
    """A mono IEEE-float WAV file; with peak_chunk, "fact" and "PEAK" chunks stand before "data"
    (sample count; peak value and its position, time stamp 0 so the bytes stay reproducible)."""
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 3, 1, rate, rate * 4, 4, 32)
    extra = b""
    if peak_chunk:
        top = max(range(len(samples)), key=lambda i: abs(samples[i]))
        extra = struct.pack("<4sII", b"fact", 4, len(samples))
        extra += struct.pack("<4sIIIfI", b"PEAK", 16, 1, 0, abs(samples[top]), top)
    body = b"WAVE" + fmt + extra + struct.pack("<4sI", b"data", len(data)) + data
    return struct.pack("<4sI", b"RIFF", len(body)) + body


def parse_resonances(text):
    result = []
    for item in text.split(","):
        if item.strip():
            f, g, q = (float(v) for v in item.split(":"))
            result.append((f, g, q))
    return result


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", help="WAV file to write")
    parser.add_argument("--rate", type=int, required=True, help="sample rate in Hz")
    parser.add_argument("--length", type=int, required=True, help="length in samples")
    parser.add_argument("--peak-index", type=int, required=True, help="sample index of the largest value")
    parser.add_argument("--peak", type=float, default=1.0, help="value of the largest sample")
    parser.add_argument("--seed", type=int, default=5, help="seed of the noise")
    parser.add_argument("--character", choices=sorted(CHARACTERS), default="small")
    parser.add_argument("--low-cut", type=float, help="high-pass corner in Hz")
    parser.add_argument("--high-cut", type=float, help="low-pass corner in Hz")
    parser.add_argument("--resonances", type=parse_resonances, help="list of Hz:dB:Q, comma separated")
    parser.add_argument("--decay-ms", type=float, help="time constant of the overall decay")
    parser.add_argument("--noise", type=float, help="level of the reflection noise")
    parser.add_argument("--noise-decay-ms", type=float, help="time constant of the reflection noise")
    parser.add_argument("--peak-chunk", action="store_true", help='add "fact" and "PEAK" chunks before the data')
    args = parser.parse_args(argv)

    if args.length < 1 or not 0 <= args.peak_index < args.length:
        parser.error("the peak index must lie inside the length")

    character = dict(CHARACTERS[args.character])
    for key in ("low_cut", "high_cut", "resonances", "decay_ms", "noise", "noise_decay_ms"):
        value = getattr(args, key)
        if value is not None:
            character[key] = value

    samples = render(args.rate, args.length, args.peak_index, args.peak, args.seed, character)
    with open(args.output, "wb") as f:
        f.write(wav_bytes(samples, args.rate, args.peak_chunk))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
