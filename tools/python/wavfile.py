"""Reads WAV files for the scripts that analyse recordings (bench/, tests/)."""
import struct


def read_wav(path):
    """(rate, [the samples of each channel]) of a PCM or float WAV file"""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path} is not a WAV file")
    pos, fmt, raw = 12, None, b""
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            raw = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    width = bits // 8
    count = len(raw) // width
    if tag == 3 and bits == 32:
        values = struct.unpack(f"<{count}f", raw[:count * 4])
    elif tag == 1 and bits == 16:
        values = [v / 32768.0 for v in struct.unpack(f"<{count}h", raw[:count * 2])]
    elif tag == 1 and bits == 32:
        values = [v / 2147483648.0 for v in struct.unpack(f"<{count}i", raw[:count * 4])]
    elif tag == 1 and bits == 24:
        values = [int.from_bytes(raw[i:i + 3], "little", signed=True) / 8388608.0 for i in range(0, count * 3, 3)]
    else:
        raise SystemExit(f"{path}: unsupported sample format {tag}/{bits}")
    frames = len(values) // channels
    return rate, [list(values[c:frames * channels:channels]) for c in range(channels)]
