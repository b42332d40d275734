#!/usr/bin/env python3
"""check_pe_stamps.py on copies of a built DLL: the DLL as built passes, and
each copy with one fault fails, naming it. Every fault but the checksum's
own comes with the checksum made right again (by a sum written here, not the
tool's), so that only the fault itself can make the tool fail.

Usage: check_pe_stamps_test.py <DLL> <work dir>"""
import os
import struct
import subprocess
import sys

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_pe_stamps.py")


def headers(data):
    """Offsets of the file header, the checksum field, the data directories
    and the section table."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    coff = pe + 4
    optional = coff + 20
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    sections = optional + struct.unpack_from("<H", data, coff + 16)[0]
    return coff, optional + 64, directories, sections


def checksum(data, at):
    """The PE checksum: the file as 16-bit words (checksum field as 0), summed
    with the carries folded back in, plus the file length."""
    words = bytearray(data)
    words[at:at + 4] = bytes(4)
    if len(words) % 2:
        words.append(0)
    total = sum(int.from_bytes(words[i:i + 2], "little") for i in range(0, len(words), 2))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def fixed(data):
    data = bytearray(data)
    at = headers(data)[1]
    struct.pack_into("<I", data, at, checksum(data, at))
    return data


def section_file_offset(data, address):
    _, _, _, table = headers(data)
    count = struct.unpack_from("<H", data, headers(data)[0] + 2)[0]
    for i in range(count):
        size, start, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if start <= address < start + max(size, raw_size):
            return raw + address - start
    raise ValueError("address in no section")


def stamped_file_header(data):
    data = bytearray(data)
    struct.pack_into("<I", data, headers(data)[0] + 4, 0x5F5E1000)
    return fixed(data)


def stamped_export_directory(data):
    data = bytearray(data)
    address = struct.unpack_from("<I", data, headers(data)[2])[0]  # directory 0: exports
    struct.pack_into("<I", data, section_file_offset(data, address) + 4, 0x5F5E1000)
    return fixed(data)


def wrong_checksum(data):
    data = fixed(data)
    at = headers(data)[1]
    struct.pack_into("<I", data, at, struct.unpack_from("<I", data, at)[0] + 1)
    return data


def last_section_named(data, name):
    """The last section header renamed; a name longer than 8 bytes goes to a
    string table appended to the file, as "/offset"."""
    data = bytearray(data)
    coff, _, _, table = headers(data)
    count = struct.unpack_from("<H", data, coff + 2)[0]
    at = table + 40 * (count - 1)
    if len(name) > 8:
        strings = len(data)
        struct.pack_into("<II", data, coff + 8, strings, 0)  # no symbols, then the strings
        data += struct.pack("<I", 4 + len(name) + 1) + name + b"\0"
        name = b"/4"
    data[at:at + 8] = name.ljust(8, b"\0")
    return fixed(data)


CASES = [
    # (what, fault, part of the tool's message; None: must pass)
    ("the DLL as built", lambda d: d, None),
    ("checksum made again", fixed, None),
    ("file header time stamp", stamped_file_header, "file header time stamp 0x5f5e1000"),
    ("export directory time stamp", stamped_export_directory, "export directory time stamp 0x5f5e1000"),
    ("checksum one too large", wrong_checksum, "checksum 0x"),
    ("a section .debug (short name)", lambda d: last_section_named(d, b".debug"), "debugging section .debug"),
    ("a section .debug_info (long name)", lambda d: last_section_named(d, b".debug_info"),
     "debugging section .debug_info"),
    ("a section .zdebug_line", lambda d: last_section_named(d, b".zdebug_line"), "debugging section .zdebug_line"),
]


def main():
    dll, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    with open(dll, "rb") as f:
        original = f.read()
    failures = 0
    for i, (what, fault, message) in enumerate(CASES):
        path = os.path.join(work, f"case{i}.dll")
        with open(path, "wb") as f:
            f.write(fault(original))
        run = subprocess.run([sys.executable, TOOL, path], capture_output=True, text=True)
        if message is None and run.returncode != 0:
            print(f"FAILED: {what}: the tool failed:\n{run.stdout}{run.stderr}")
            failures += 1
        elif message is not None and (run.returncode != 1 or message not in run.stdout):
            print(f"FAILED: {what}: want exit 1 and \"{message}\", got {run.returncode}:\n{run.stdout}{run.stderr}")
            failures += 1
    if failures:
        return 1
    print(f"check_pe_stamps_test: {len(CASES)} cases as expected on copies of {dll}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
