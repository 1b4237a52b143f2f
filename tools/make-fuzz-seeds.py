#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/).

States are JUCE's binary XML blocks: a magic number, the text length, the XML text and a NUL.
Run it again after the state format changes; the files it writes are committed.
"""
import io
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "tests", "fuzz", "corpus")
MAGIC = 0x21324356


def binary_xml(text):
    data = text.encode("utf-8")
    return struct.pack("<II", MAGIC, len(data) + 0) + data + b"\0"


def write(target, name, payload):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(payload)


def zip_archive(entries, compression=zipfile.ZIP_DEFLATED):
    """A ZIP of (name, bytes) entries with fixed times, so the seeds never change."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, payload in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = compression
            archive.writestr(info, payload)
    return out.getvalue()


def png_chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(
        ">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)


def png(width, height, rgb=(200, 40, 40)):
    """A real 8-bit RGB PNG of one colour."""
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


def gif(screen_w, screen_h, frame_w, frame_h):
    """A GIF whose one frame may be larger than its logical screen (tests/presets/CraftedPictures.h)."""
    return (b"GIF89a" + struct.pack("<HH", screen_w, screen_h) + b"\x80\0\0" + b"\0\0\0\xff\xff\xff"
            + b"\x21\xf9\x04\0\0\0\0\0" + b"," + struct.pack("<HHHH", 0, 0, frame_w, frame_h) + b"\0"
            + b"\x02\x02\x44\x01\0;")


def jpeg_hiding_a_frame(width, height):
    """A grey JPEG of width x height with a 16 x 16 frame header hidden in a comment behind a TEM
    marker (tests/presets/CraftedPictures.h)."""
    def frame(w, h):
        return b"\xff\xc0" + struct.pack(">HBHH", 11, 8, h, w) + b"\x01\x01\x11\x00"
    return (b"\xff\xd8" + b"\xff\x01\x00\x08" + b"\xff\xfe" + struct.pack(">H", 17) + b"hi"
            + frame(16, 16) + frame(width, height)
            + b"\xff\xdb" + struct.pack(">H", 67) + b"\0" + b"\x01" * 64
            + b"\xff\xda" + struct.pack(">H", 8) + b"\x01\x01\x00\x00\x3f\x00" + b"\xff\xd9")


def scan_bomb(width, height, scans):
    """A grey progressive JPEG of many scans of one byte each, every one of which makes libjpeg
    read every block of the picture (tests/presets/CraftedPictures.h)."""
    out = (b"\xff\xd8" + b"\xff\xdb" + struct.pack(">H", 67) + b"\0" + b"\x01" * 64
           + b"\xff\xc2" + struct.pack(">HBHH", 11, 8, height, width) + b"\x01\x01\x11\x00")
    for table_class in (0x00, 0x10):
        out += b"\xff\xc4" + struct.pack(">H", 20) + bytes([table_class, 1]) + bytes(15) + b"\0"
    for scan in range(scans):
        first, last = (0, 0) if scan == 0 else (1, 63)
        out += b"\xff\xda" + struct.pack(">H", 8) + bytes([1, 1, 0, first, last, 0]) + b"\0"
    return out + b"\xff\xd9"


def main():
    synth_params = "".join(
        '<PARAM id="%s" value="%s"/>' % (pid, value)
        for pid, value in [("FILTERFREQ", "1200"), ("FILTERRES", "0.7"), ("OSC1WAVETYPE", "4"),
                           ("MONOPOLYSLIDER", "0"), ("DELAYSYNC", "1"), ("DELAYTIME", "5"),
                           ("VOLUME", "-6"), ("RATES", "3")])
    write("synth_state", "current.bin", binary_xml(
        '<Parameters COLOR="3" SIZE="0.8" VELOCITY="0" SC="1" CHORUSSLIDER="0.4" LFOFADE="0.2" '
        'CHAOS="0.5" ARP_PATTERN="2" ARP_RANGE="1" ARP_SPEED="0.3" ARP_ISSYNC="1" '
        'ARP_SPEEDSYNC="4" ARP_ISON="1" VERSION_NUMB="150">' + synth_params + "</Parameters>"))
    write("synth_state", "foreign-root.bin", binary_xml('<Other><PARAM id="VOLUME" value="3"/></Other>'))
    write("synth_state", "hostile-values.bin", binary_xml(
        '<Parameters COLOR="-7" SIZE="nan" P1="../../etc" P2="/etc/passwd">'
        '<PARAM id="FILTERFREQ" value="inf"/><PARAM id="VOLUME" value="-1e30"/></Parameters>'))
    write("synth_state", "truncated.bin", binary_xml("<Parameters><PARAM id=")[:20])

    marlit_params = "".join(
        '<PARAM id="%s" value="%s"/>' % (pid, value)
        for pid, value in [("CUTOFF", "800"), ("RESONANCE", "0.8"), ("MIX", "0.5"),
                           ("DELAYSYNC", "1"), ("DELAYLENGTHS", "3"), ("VOL", "-3")])
    write("marlit_state", "current.bin", binary_xml('<ZR5Marlit SIZE="0.9">' + marlit_params + "</ZR5Marlit>"))
    write("marlit_state", "older-child.bin", binary_xml(
        '<ZR5Marlit><ZR5Marlit SIZE="0.5">' + marlit_params + "</ZR5Marlit></ZR5Marlit>"))
    write("marlit_state", "garbage.bin", bytes(range(256)))

    # MIDI records: position, status, data1, data2.
    chord = bytes([0, 0x90, 60, 100, 0, 0x90, 64, 90, 10, 0xB0, 1, 64, 20, 0xE0, 0, 127,
                   30, 0x80, 60, 0, 40, 0xB0, 123, 0])
    write("synth_midi", "chord-and-controllers.bin", chord)
    write("synth_midi", "running-status.bin", bytes([0, 0x90, 60, 100, 1, 62, 100, 0, 2, 0xF0, 0x7E, 0xF7]))

    preset = (b'<?xml version="1.0" encoding="ISO8859-1"?>\r\n<ZRSY01>\r\n'
              b'<PARAM id="Volume" value="0.5"/>\r\n</ZRSY01>')
    write("pack_archive", "pack.zkivo", zip_archive(
        [("Lead.kivo", preset), ("Pad.kivo", preset), ("Fuzz.png", b"\x89PNG\r\n\x1a\n")]))
    write("pack_archive", "hostile.zkivo", zip_archive(
        [("../escape.kivo", preset), ("/abs.kivo", preset), ("sub/nested.kivo", preset),
         (".hidden.kivo", preset), ("big.kivo", bytes(2 << 20)), ("other.txt", b"x")]))
    write("pack_archive", "stored.zkivo", zip_archive([("Plain.kivo", preset)], zipfile.ZIP_STORED))

    # Pictures as the library checks them before decoding: well-formed ones and crafted ones
    # whose header says one size while the decoder allocates another.
    write("picture_check", "small.png", png(12, 7))
    write("picture_check", "broken-checksum.png", png(4, 4)[:29] + b"\0\0\0\0" + png(4, 4)[33:])
    write("picture_check", "huge-ihdr.png", b"\x89PNG\r\n\x1a\n" + png_chunk(
        b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0)))
    write("picture_check", "hidden-frame.jpg", jpeg_hiding_a_frame(40, 30))
    write("picture_check", "hostile-hidden-frame.jpg", jpeg_hiding_a_frame(65500, 65500))
    write("picture_check", "small.gif", gif(8, 8, 8, 8))
    write("picture_check", "hostile-frame.gif", gif(16, 16, 65535, 65535))
    # The full-size mode starts from pictures at the real limits: scan bombs, a large real
    # picture and the crafted ones above.
    write("picture_check_full", "scan-bomb.jpg", scan_bomb(4096, 4096, 3000))
    write("picture_check_full", "scan-bomb-under-the-count.jpg", scan_bomb(8000, 5000, 150))
    write("picture_check_full", "large.png", png(4000, 3000))
    write("picture_check_full", "hidden-frame.jpg", jpeg_hiding_a_frame(6000, 4000))
    write("picture_check_full", "hostile-hidden-frame.jpg", jpeg_hiding_a_frame(65500, 65500))
    write("picture_check_full", "huge-ihdr.png", b"\x89PNG\r\n\x1a\n" + png_chunk(
        b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0)))
    write("picture_check_full", "hostile-frame.gif", gif(16, 16, 65535, 65535))
    write("pack_archive", "hostile-pictures.zkivo", zip_archive(
        [("cover.png", gif(16, 16, 65535, 65535)), ("cover.jpg", jpeg_hiding_a_frame(65500, 65500)),
         ("Lead.kivo", preset)]))

    # The readers underneath start from the same states and preset files as the targets above
    # (copies of those seeds), plus a repeated attribute name, which must keep its place.
    write("xml_reader", "repeated-attributes.xml",
          b'<ZRSY01 a="1" b="2" a="3"><PARAM x="Volume" y="0.5" x="Cutoff"/></ZRSY01>')

    write_crafted_values()
    write_full_size_archives(preset)


def write_crafted_values():
    """Presets of one value of a megabyte that a reader building its text a character at a time
    took seconds over: an entity and a megabyte of text, floods of entities, a repeated attribute,
    a run of "e" and exponent-like values. Each stays within the largest preset file read. They go
    to the full-size modes of the XML reader's and the preset file's targets: seeds of a megabyte
    would slow the small modes' thousands of runs a second to a dozen."""
    megabyte = 1048390

    def filled(piece):
        return piece * (megabyte // len(piece))

    def param(name_value, value="0.5"):
        return ('<ZRSY01><PARAM id="%s" value="%s"/></ZRSY01>\n' % (name_value, value)).encode()

    crafted = {
        "crafted-entity-and-megabyte.kivo": param("&amp;" + "x" * megabyte),
        "crafted-run-of-e.kivo": param("Volume", "0.5" + "e" * megabyte),
        "crafted-exponents.kivo": param("Volume", filled("1e1")),
        "crafted-long-exponents.kivo": param("Volume", filled("1e-00012345678901")),
        "crafted-repeated-attribute.kivo": (
            '<ZRSY01><PARAM id="Volume" id="%s" value="0.5"/></ZRSY01>\n' % filled("&amp;x")).encode(),
        "crafted-amp-flood.kivo": param(filled("&amp;")),
        "crafted-numeric-entity-flood.kivo": param(filled("&#38;")),
    }
    for name, payload in crafted.items():
        for target in ("xml_reader_full", "preset_file_full"):
            write(target, name, payload)


def shifted(archive, by):
    """The archive as it reads at the end of a file, `by` bytes in: every offset moved along."""
    data = bytearray(archive)
    end = data.rfind(b"PK\x05\x06")
    count, size, start = struct.unpack("<HII", data[end + 10:end + 20])
    pos = start
    for _ in range(count):
        (offset,) = struct.unpack("<I", data[pos + 42:pos + 46])
        data[pos + 42:pos + 46] = struct.pack("<I", (offset + by) & 0xFFFFFFFF)
        names = struct.unpack("<HHH", data[pos + 28:pos + 34])
        pos += 46 + sum(names)
    data[end + 16:end + 20] = struct.pack("<I", (start + by) & 0xFFFFFFFF)
    return bytes(data)


def overlapping(archive, copies):
    """The archive's one entry listed `copies` times in its directory, each pointing at the same
    data: a few bytes that ask to be inflated again and again."""
    end = archive.rfind(b"PK\x05\x06")
    count, size, start = struct.unpack("<HII", archive[end + 10:end + 20])
    record = archive[start:start + size]
    directory = b"".join(record for _ in range(copies))
    tail = (archive[end:end + 10] + struct.pack("<HII", copies, len(directory), start)
            + archive[end + 20:end + 22])
    return archive[:start] + directory + tail[:8] + struct.pack("<H", copies) + tail[10:]


def write_full_size_archives(preset):
    """Seeds of the full-size mode: eight bytes of zeros to put first (the file is sparse), then
    the file's last bytes. No file of gigabytes is ever written here."""
    gib = 1 << 30

    def full(name, padding, tail=b""):
        write("pack_archive_full", name, struct.pack("<Q", padding) + tail)

    end_record_at_start = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 1, 1, 0, 0, 0)
    pack = zip_archive([("Lead.kivo", preset), ("Pad.kivo", preset)])
    full("sparse-huge.bin", 6 * gib)
    full("sparse-end-record-far-back.bin", 6 * gib, end_record_at_start)
    full("sparse-archive-at-the-end.bin", 3 * gib, shifted(pack, 3 * gib))
    big_preset = preset[:-len(b"</ZRSY01>")] + b" " * ((1 << 20) - len(preset)) + b"</ZRSY01>"
    full("entries-at-their-limits.bin", 0, zip_archive(
        [("Full.kivo", big_preset), ("Over.kivo", big_preset + b" "),
         ("cover.png", bytes(10000000)), ("Lead.kivo", preset)]))
    full("overlapping-entries.bin", 0, overlapping(zip_archive([("Bomb.kivo", bytes(1 << 20))]), 2000))
    # Scan bombs as pack images: thousands of scans, and fewer at the largest size, which the
    # decoder works on before it gives up; a real picture after them.
    bombs = [("cover %d.jpg" % i, scan_bomb(4096, 4096, 3000) if i % 2 == 0
              else scan_bomb(16384, 2441, 150)) for i in range(8)]
    full("picture-bombs.bin", 0, zip_archive(bombs + [("real.png", png(40, 20)), ("Lead.kivo", preset)]))


if __name__ == "__main__":
    main()
