"""Reads a Windows program file without running it: its resources (by type and
name), the values of its version resource and whether it carries a signature. Works
for the i686 and the x86_64 builds alike, signed or not (Python 3 standard library
only). Used by tools/check-release.sh and the release tests.

    python3 peimage.py version FILE            prints the version values, one per line
    python3 peimage.py extract FILE TYPE NAME OUT
                                               writes one resource's bytes to OUT
                                               (TYPE and NAME: a number or a name)
    python3 peimage.py signed FILE             exit status 0 when FILE has a signature
"""

import struct
import sys

RT_VERSION = 16


class PeError(Exception):
    """The file is not a program file this module can read, or lacks what was asked."""


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = self._u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = self._u16(optional)
        if magic == 0x10B:
            directories = optional + 96
        elif magic == 0x20B:
            directories = optional + 112
        else:
            raise PeError("unknown optional header 0x%x" % magic)
        count = self._u32(directories - 4)
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_offset, raw_size))

    def signed(self):
        """True when the file carries a certificate table (an Authenticode signature)."""
        return len(self.directories) > 4 and self.directories[4][1] != 0

    def _u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def _u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset_of(self, rva):
        for address, size, raw_offset, raw_size in self.sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    raise PeError("address 0x%x has no bytes in the file" % rva)
                return raw_offset + rva - address
        raise PeError("address 0x%x is in no section" % rva)

    def _resource_root(self):
        if len(self.directories) <= 2 or self.directories[2][0] == 0:
            raise PeError("no resources")
        return self.offset_of(self.directories[2][0])

    def _entries(self, root, directory):
        """(id or name, offset field) of each entry of a resource directory."""
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
            if name & 0x80000000:
                at = root + (name & 0x7FFFFFFF)
                length = self._u16(at)
                name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    def _find(self, root, directory, key):
        for name, target in self._entries(root, directory):
            if name == key or (isinstance(name, str) and isinstance(key, str) and name.upper() == key.upper()):
                return target
        raise PeError("no resource entry %r" % (key,))

    def resource(self, type_key, name_key):
        """Bytes of the resource of this type and name (the first language)."""
        root = self._resource_root()
        by_type = self._find(root, root, type_key)
        by_name = self._find(root, root + (by_type & 0x7FFFFFFF), name_key)
        target = by_name
        while target & 0x80000000:  # language level (or deeper): take the first entry
            entries = list(self._entries(root, root + (target & 0x7FFFFFFF)))
            if not entries:
                raise PeError("resource %r/%r has no data" % (type_key, name_key))
            target = entries[0][1]
        rva, size = struct.unpack_from("<II", self.data, root + target)
        start = self.offset_of(rva)
        return self.data[start:start + size]

    def version(self):
        """The version resource: {"FileVersion#": "a.b.c.d", "ProductVersion#": ...,
        and each string of each string table by name}."""
        block = self.resource(RT_VERSION, 1)
        key, value, children = _version_node(block, 0)
        if key != "VS_VERSION_INFO" or len(value) < 52:
            raise PeError("malformed version resource")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
        if signature != 0xFEEF04BD:
            raise PeError("no fixed version information")
        values = {"FileVersion#": _dotted(file_ms, file_ls), "ProductVersion#": _dotted(product_ms, product_ls)}
        for key, _, tables in children:
            if key != "StringFileInfo":
                continue
            for _, _, strings in tables:
                for name, text, _ in strings:
                    values[name] = text
        return values


def _dotted(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def _align(offset):
    return (offset + 3) & ~3


def _version_node(block, offset):
    """(key, value, children) of the version structure at offset; a text value is
    decoded, a binary one is returned as bytes."""
    length, value_length, value_type = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    value_start = _align(key_end + 2)
    if value_type == 1:
        raw = block[value_start:value_start + 2 * value_length]
        value = raw.decode("utf-16-le").split("\0", 1)[0]
        value_end = value_start + 2 * value_length
    else:
        value = block[value_start:value_start + value_length]
        value_end = value_start + value_length
    children = []
    child = _align(value_end)
    while child < end:
        child_length = struct.unpack_from("<H", block, child)[0]
        if child_length == 0:
            break
        children.append(_version_node(block, child))
        child = _align(child + child_length)
    return key, value, children


def read(path):
    with open(path, "rb") as f:
        return PeImage(f.read())


def _key(text):
    return int(text) if text.isdigit() else text


def main(argv):
    if len(argv) == 3 and argv[1] == "version":
        for name, value in read(argv[2]).version().items():
            print("%s=%s" % (name, value))
        return 0
    if len(argv) == 6 and argv[1] == "extract":
        data = read(argv[2]).resource(_key(argv[3]), _key(argv[4]))
        with open(argv[5], "wb") as f:
            f.write(data)
        return 0
    if len(argv) == 3 and argv[1] == "signed":
        return 0 if read(argv[2]).signed() else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
