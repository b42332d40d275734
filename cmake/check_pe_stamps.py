#!/usr/bin/env python3
"""Checks that PE files (DLLs, programs) carry no build time, a correct
checksum and no debugging sections, so that the same source gives the same
bytes and the release files are stripped:

  - the file header's time stamp is 0, and so are the time stamps of the
    export, import, resource and debug directories when the file has them;
  - the optional header's checksum is the standard PE checksum of the file
    (what Windows' MapFileAndCheckSum computes);
  - no section is named .debug_* or .zdebug_* (DWARF; a name longer than 8
    bytes is read from the string table the header's "/offset" points into).

Usage: check_pe_stamps.py FILE...   (exit status 1 and one line per fault)
"""
import struct
import sys


def pe_checksum(data, checksum_offset):
    """The 16-bit one's-complement-style sum of the file with the checksum
    field taken as 0, folded to 16 bits, plus the file length."""
    padded = data[:checksum_offset] + b"\0\0\0\0" + data[checksum_offset + 4:]
    if len(padded) % 2:
        padded += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = self.pe + 4
        self.sections_count = struct.unpack_from("<H", data, coff + 2)[0]
        self.time_stamp = struct.unpack_from("<I", data, coff + 4)[0]
        symbols, symbols_count = struct.unpack_from("<II", data, coff + 8)
        strings = symbols + 18 * symbols_count  # the string table follows the symbols
        optional_size = struct.unpack_from("<H", data, coff + 16)[0]
        self.optional = coff + 20
        magic = struct.unpack_from("<H", data, self.optional)[0]
        if magic not in (0x10B, 0x20B):
            raise ValueError(f"unknown optional header magic {magic:#x}")
        self.checksum_offset = self.optional + 64
        directories = self.optional + (96 if magic == 0x10B else 112)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        table = self.optional + optional_size
        self.sections = []
        self.names = []
        for i in range(self.sections_count):
            name = data[table + 40 * i:table + 40 * i + 8].rstrip(b"\0")
            if name.startswith(b"/") and symbols:
                at = strings + int(name[1:])
                name = data[at:data.index(b"\0", at)]
            self.names.append(name.decode("latin-1"))
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, address):
        for start, size, raw in self.sections:
            if start <= address < start + size:
                return raw + address - start
        raise ValueError(f"address {address:#x} in no section")

    def directory(self, index):
        if index >= len(self.directories) or self.directories[index][0] == 0:
            return None
        address, size = self.directories[index]
        return self.offset(address), size


def faults(data):
    image = Image(data)
    found = []
    if image.time_stamp:
        found.append(f"file header time stamp {image.time_stamp:#x}")

    def check(what, at):
        # Each of these records keeps its time stamp 4 bytes in.
        stamp = struct.unpack_from("<I", data, at + 4)[0]
        if stamp:
            found.append(f"{what} time stamp {stamp:#x}")

    exports = image.directory(0)
    if exports:
        check("export directory", exports[0])
    imports = image.directory(1)
    if imports:
        at = imports[0]
        while struct.unpack_from("<I", data, at + 12)[0]:  # the name of each DLL
            check("import descriptor", at)
            at += 20
    resources = image.directory(2)
    if resources:
        check("resource directory", resources[0])
    debug = image.directory(6)
    if debug:
        for at in range(debug[0], debug[0] + debug[1], 28):
            check("debug directory", at)
    for name in image.names:
        if name.startswith((".debug", ".zdebug")):
            found.append(f"debugging section {name}")
    stored = struct.unpack_from("<I", data, image.checksum_offset)[0]
    computed = pe_checksum(data, image.checksum_offset)
    if stored != computed:
        found.append(f"checksum {stored:#010x}, the file's is {computed:#010x}")
    return found


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            found = faults(data)
        except (ValueError, struct.error) as error:
            found = [f"not a readable PE file ({error})"]
        for fault in found:
            print(f"{path}: {fault}")
            status = 1
        if not found:
            print(f"{path}: no time stamp, no debugging section, checksum"
                  f" {pe_checksum(data, Image(data).checksum_offset):#010x} correct")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
