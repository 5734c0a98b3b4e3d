#!/usr/bin/env python3
"""Sets the two times chmcmd writes into a compiled help file (the time of
day of the compilation, in milliseconds: in the ITSF header and in the
#SYSTEM file's entry 10) to midnight, so that two compilations of the same
pages give the same file.  Usage: chm_times.py FILE"""
import struct
import sys


def encint(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def system_file(data):
    """Offset and length of /#SYSTEM in content section 0."""
    dir_offset = struct.unpack_from("<Q", data, 0x48)[0]
    content0 = struct.unpack_from("<Q", data, 0x58)[0]
    if data[dir_offset:dir_offset + 4] != b"ITSP":
        raise ValueError("no ITSP directory")
    header_len, chunk_size = struct.unpack_from("<I", data, dir_offset + 8)[0], struct.unpack_from(
        "<I", data, dir_offset + 0x10)[0]
    chunks = struct.unpack_from("<I", data, dir_offset + 0x2C)[0]
    for i in range(chunks):
        start = dir_offset + header_len + i * chunk_size
        if data[start:start + 4] != b"PMGL":
            continue
        end = start + chunk_size - struct.unpack_from("<I", data, start + 4)[0]
        pos = start + 20
        while pos < end:
            length, pos = encint(data, pos)
            name = bytes(data[pos:pos + length])
            pos += length
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            size, pos = encint(data, pos)
            if name == b"/#SYSTEM" and section == 0:
                return content0 + offset, size
    raise ValueError("no /#SYSTEM file")


def main(path):
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"ITSF" or struct.unpack_from("<I", data, 4)[0] != 3:
        raise ValueError("not an ITSF version 3 file")
    struct.pack_into(">I", data, 0x10, 0)
    offset, size = system_file(data)
    pos, end = offset + 4, offset + size
    while pos + 4 <= end:
        code, length = struct.unpack_from("<HH", data, pos)
        if code == 10 and length == 4:
            struct.pack_into("<I", data, pos + 4, 0)
        pos += 4 + length
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (OSError, ValueError, struct.error) as e:
        sys.exit("%s: %s" % (sys.argv[1], e))
