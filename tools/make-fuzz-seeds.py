#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/).

States are JUCE's binary XML blocks: a magic number, the text length, the XML text and a NUL.
Run it again after the state format changes; the files it writes are committed.
"""
import io
import os
import struct
import zipfile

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

    preset = b'<?xml version="1.0" encoding="ISO8859-1"?>\r\n<ZRSY01>\r\n</ZRSY01>'
    write("pack_archive", "pack.zkivo", zip_archive(
        [("Lead.kivo", preset), ("Pad.kivo", preset), ("Fuzz.png", b"\x89PNG\r\n\x1a\n")]))
    write("pack_archive", "hostile.zkivo", zip_archive(
        [("../escape.kivo", preset), ("/abs.kivo", preset), ("sub/nested.kivo", preset),
         (".hidden.kivo", preset), ("big.kivo", bytes(2 << 20)), ("other.txt", b"x")]))
    write("pack_archive", "stored.zkivo", zip_archive([("Plain.kivo", preset)], zipfile.ZIP_STORED))

    # The readers underneath start from the same states and preset files as the targets above
    # (copies of those seeds), plus a repeated attribute name, which must keep its place.
    write("xml_reader", "repeated-attributes.xml",
          b'<ZRSY01 a="1" b="2" a="3"><PARAM x="Volume" y="0.5" x="Cutoff"/></ZRSY01>')


if __name__ == "__main__":
    main()
