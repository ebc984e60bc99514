"""read_shortcut.py FILE.lnk [CODE_PAGE]: prints a shell link's target,
arguments and icon location as JSON, read from the file's bytes (the Shell
Link Binary File Format), so that a test sees what Windows would start and
show. Text the link holds in the system's ANSI code page is decoded in
CODE_PAGE (a Python codec name, cp1252 unless given): the one of the system
that wrote the link."""

import json
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings, in the order the file holds them.
STRINGS = ((0x4, "name"), (0x8, "relative_path"), (0x10, "working_dir"),
           (0x20, "arguments"), (0x40, "icon_location"))
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x1


def c_string(data, at, unicode, code_page):
    if unicode:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode(code_page)


def read(data, code_page="cp1252"):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, = struct.unpack_from("<i", data, 0x38)
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    link = {"target": None, "icon_index": icon_index}
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            if header_size >= 0x24:
                offset, = struct.unpack_from("<I", data, at + 28)
                link["target"] = c_string(data, at + offset, True, code_page)
            else:
                offset, = struct.unpack_from("<I", data, at + 16)
                link["target"] = c_string(data, at + offset, False, code_page)
        at += size
    for flag, name in STRINGS:
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[at:at + count * width]
            # Some writers count the terminating NUL too.
            link[name] = raw.decode("utf-16-le" if width == 2 else code_page).rstrip("\0")
            at += count * width
    return link


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as lnk:
        code_page = sys.argv[2] if len(sys.argv) > 2 else "cp1252"
        print(json.dumps(read(lnk.read(), code_page), ensure_ascii=False, sort_keys=True))
