"""Clears the two compile-time stamps that chmcmd writes into a help file.

Usage: NormalizeChm.py FILE.chm

The ITSF header carries a 32-bit time stamp at offset 0x10 and the #SYSTEM record
list carries another one as record 10. Both are set to zero in place, so that two
builds of the same sources give the same bytes. Everything else stays as written.
"""

import struct
import sys

HEADER_STAMP_OFFSET = 0x10
SYSTEM_STAMP_CODE = 10


def read_encint(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def directory_entries(data):
    """Yields (name, section, offset, length) for every entry of the listing chunks."""
    directory_offset, = struct.unpack_from("<Q", data, 0x48)
    if data[directory_offset:directory_offset + 4] != b"ITSP":
        raise ValueError("no ITSP directory header")
    header_length, = struct.unpack_from("<I", data, directory_offset + 8)
    chunk_size, = struct.unpack_from("<I", data, directory_offset + 0x10)
    chunk_count, = struct.unpack_from("<I", data, directory_offset + 0x2C)
    first_chunk = directory_offset + header_length
    for index in range(chunk_count):
        chunk = first_chunk + index * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue
        free_space, = struct.unpack_from("<I", data, chunk + 4)
        pos, end = chunk + 20, chunk + chunk_size - free_space
        while pos < end:
            name_length, pos = read_encint(data, pos)
            name = bytes(data[pos:pos + name_length]).decode("utf-8")
            pos += name_length
            section, pos = read_encint(data, pos)
            offset, pos = read_encint(data, pos)
            length, pos = read_encint(data, pos)
            yield name, section, offset, length


def content_offset(data):
    version, = struct.unpack_from("<I", data, 4)
    if version >= 3:
        return struct.unpack_from("<Q", data, 0x58)[0]
    directory_offset, directory_length = struct.unpack_from("<QQ", data, 0x48)
    return directory_offset + directory_length


def normalize(data):
    if data[:4] != b"ITSF":
        raise ValueError("not a compiled help file")
    struct.pack_into("<I", data, HEADER_STAMP_OFFSET, 0)
    base = content_offset(data)
    for name, section, offset, length in directory_entries(data):
        if name != "/#SYSTEM":
            continue
        if section != 0:
            raise ValueError("#SYSTEM is not stored uncompressed")
        pos, end = base + offset + 4, base + offset + length  # after the version word
        while pos + 4 <= end:
            code, size = struct.unpack_from("<HH", data, pos)
            if code == SYSTEM_STAMP_CODE and size >= 4:
                struct.pack_into("<I", data, pos + 4, 0)
            pos += 4 + size
        return
    raise ValueError("no #SYSTEM record list")


def main():
    path = sys.argv[1]
    with open(path, "rb") as stream:
        data = bytearray(stream.read())
    normalize(data)
    with open(path, "wb") as stream:
        stream.write(data)


if __name__ == "__main__":
    main()
