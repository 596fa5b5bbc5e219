"""WAV files as lists of float channels, and their peak and RMS levels.

Reads 16-, 24- and 32-bit integer PCM and 32- and 64-bit float WAV (plain or
WAVE_FORMAT_EXTENSIBLE); writes 32-bit float. Integer samples are scaled to
full scale 1.0, as audio hosts read them.
"""

import math
import struct

_PCM, _FLOAT, _EXTENSIBLE = 1, 3, 0xFFFE


class WavError(Exception):
    pass


def read(path):
    """Returns (sample_rate, [channel samples, ...])."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise WavError(f"{path}: not a RIFF/WAVE file")
    fmt = body = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        chunk = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = chunk
        elif chunk_id == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None or len(fmt) < 16:
        raise WavError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, block, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == _EXTENSIBLE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if channels < 1 or block != channels * bits // 8:
        raise WavError(f"{path}: inconsistent format")
    frames = len(body) // block
    count = frames * channels
    if tag == _FLOAT and bits in (32, 64):
        values = struct.unpack_from("<%d%s" % (count, "f" if bits == 32 else "d"), body)
    elif tag == _PCM and bits in (16, 32):
        scale = 1.0 / (1 << (bits - 1))
        raw = struct.unpack_from("<%d%s" % (count, "h" if bits == 16 else "i"), body)
        values = [v * scale for v in raw]
    elif tag == _PCM and bits == 24:
        scale = 1.0 / (1 << 23)
        values = [int.from_bytes(body[i:i + 3], "little", signed=True) * scale
                  for i in range(0, count * 3, 3)]
    else:
        raise WavError(f"{path}: unsupported sample format (tag {tag}, {bits} bits)")
    return rate, [list(values[c::channels]) for c in range(channels)]


def write_float(path, rate, channels):
    """Writes channels of equal length as 32-bit float WAV."""
    n = len(channels)
    frames = len(channels[0])
    interleaved = [channels[c][i] for i in range(frames) for c in range(n)]
    payload = struct.pack("<%df" % len(interleaved), *interleaved)
    fmt = struct.pack("<HHIIHH", _FLOAT, n, rate, rate * 4 * n, 4 * n, 32)
    riff = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<II", 4, frames)
            + b"data" + struct.pack("<I", len(payload)) + payload)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(riff)) + riff)


def decibels(v):
    return 20.0 * math.log10(v) if v > 0.0 else -math.inf


def levels(samples):
    """(peak, rms) of a channel, linear."""
    if not samples:
        return 0.0, 0.0
    peak = max(abs(v) for v in samples)
    rms = math.sqrt(math.fsum(v * v for v in samples) / len(samples))
    return peak, rms
