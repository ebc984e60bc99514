#!/usr/bin/python3
"""Reads the built client executable with pefile and checks its image and its
resources field by field: machine, subsystem, imports, version information,
icon group and manifest, every resource in English (United States).

usage: check_client_resources.py DROMIK_DESKTOP_EXE ICONS_DIR VERSION_TEXT
VERSION_TEXT is the version the build was configured with.
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

ENGLISH_US = 1033
SIZES = [16, 32, 48, 64, 128, 256]
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll",
               "shell32.dll", "shlwapi.dll", "msvcrt.dll"}

ASM = "{urn:schemas-microsoft-com:asm.v1}"
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                   "version": "6.0.0.0", "processorArchitecture": "*",
                   "publicKeyToken": "6595b64144ccf1df", "language": "*"}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

failures = []


def strings(version_text):
    return [("CompanyName", "dromik"), ("FileDescription", "Dromik"), ("FileVersion", version_text),
            ("ProductName", "Dromik"), ("ProductVersion", version_text)]


def fixed_version(version_text):
    """The (most, least) significant words of MAJOR.MINOR.PATCH.0."""
    major, minor, patch = (int(n) for n in re.match(r"(\d+)\.(\d+)\.(\d+)", version_text).groups())
    return (major << 16 | minor, patch << 16)


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def resources(pe):
    """{type id: {resource id: [(language id, bytes)]}}"""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for item in kind.directory.entries:
            key = item.id if item.id is not None else str(item.name)
            for language in item.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                found.setdefault(kind.id, {}).setdefault(key, []).append((language.id, data))
    return found


def check_image(pe):
    check("x86-64 machine", pe.FILE_HEADER.Machine == 0x8664)
    check("console subsystem", pe.OPTIONAL_HEADER.Subsystem == 3)
    imports = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check(f"imports system DLLs only {sorted(imports)}", imports <= SYSTEM_DLLS)


def check_languages(found):
    languages = {language for kind in found.values() for item in kind.values()
                 for language, _ in item}
    check(f"every resource in language 1033 (found {sorted(languages)})",
          languages == {ENGLISH_US})


def check_version(pe, found, version_text):
    versions = found.get(pefile.RESOURCE_TYPE["RT_VERSION"], {})
    check("one version resource, ID 1", list(versions) == [1] and len(versions[1]) == 1)
    fixed = pe.VS_FIXEDFILEINFO[0]
    want = fixed_version(version_text)
    check(f"file version of {version_text}", (fixed.FileVersionMS, fixed.FileVersionLS) == want)
    check(f"product version of {version_text}", (fixed.ProductVersionMS, fixed.ProductVersionLS) == want)
    check("file flags mask 0x3F", fixed.FileFlagsMask == 0x3F)
    check("file flags 0", fixed.FileFlags == 0)
    check("file OS 0x40004", fixed.FileOS == 0x40004)
    check("file type 1", fixed.FileType == 1)
    check("file subtype 0", fixed.FileSubtype == 0)

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables.extend(info.StringTable)
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.extend(var.entry.items())
    check("one string table, \"000004b0\"",
          [table.LangID.decode().lower() for table in tables] == ["000004b0"])
    entries = [(key.decode(), value.decode()) for key, value in tables[0].entries.items()] if tables else []
    check(f"the five strings, in order ({entries})", entries == strings(version_text))
    parsed = [(key.decode(), [int(word, 16) for word in value.split()])
              for key, value in translations]
    check(f"one Translation of language 0x0000, code page 0x04B0 ({parsed})",
          parsed == [("Translation", [0x0000, 0x04B0])])


def png_facts(data):
    """(width, height, bit depth, colour type) from a PNG's IHDR."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        return None
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


def check_icons(found, icons_dir):
    groups = found.get(pefile.RESOURCE_TYPE["RT_GROUP_ICON"], {})
    icons = found.get(pefile.RESOURCE_TYPE["RT_ICON"], {})
    check("one icon group, ID 32512", list(groups) == [32512] and len(groups[32512]) == 1)
    check("icons with the IDs 1 to 6", sorted(icons) == [1, 2, 3, 4, 5, 6])
    if 32512 not in groups:
        return
    data = groups[32512][0][1]
    reserved, kind, count = struct.unpack_from("<HHH", data)
    check("the group is an icon group of six images",
          (reserved, kind, count) == (0, 1, 6) and len(data) == 6 + 14 * count)
    for index in range(min(count, len(SIZES))):
        size = SIZES[index]
        width, height, colours, zero, planes, bits, length, icon_id = struct.unpack_from(
            "<BBBBHHIH", data, 6 + 14 * index)
        entered = 0 if size == 256 else size
        check(f"entry {index + 1}: icon {index + 1}, {entered} x {entered}, 1 plane, 32 bits",
              (icon_id, width, height, colours, zero, planes, bits) ==
              (index + 1, entered, entered, 0, 0, 1, 32))
        image = icons.get(icon_id, [(None, b"")])[0][1]
        check(f"icon {icon_id}: its length is the group's ({length})", len(image) == length)
        check(f"icon {icon_id}: an 8-bit RGBA PNG of {size} x {size}",
              png_facts(image) == (size, size, 8, 6))
        with open(os.path.join(icons_dir, f"{size}x{size}.png"), "rb") as artwork:
            check(f"icon {icon_id}: the artwork's {size}x{size}.png, byte for byte",
                  image == artwork.read())


def check_manifest(found):
    manifests = found.get(pefile.RESOURCE_TYPE["RT_MANIFEST"], {})
    check("one manifest, ID 1", list(manifests) == [1] and len(manifests[1]) == 1)
    if 1 not in manifests:
        return
    root = ET.fromstring(manifests[1][0][1])
    check("an assembly manifest, version 1.0",
          root.tag == ASM + "assembly" and root.attrib == {"manifestVersion": "1.0"})
    elements = [element.tag for element in root.iter()]
    check(f"nothing but one dependency ({elements})",
          elements == [ASM + "assembly", ASM + "dependency", ASM + "dependentAssembly",
                       ASM + "assemblyIdentity"])
    identity = root.find(f"{ASM}dependency/{ASM}dependentAssembly/{ASM}assemblyIdentity")
    check("on Common-Controls 6.0.0.0",
          identity is not None and identity.attrib == COMMON_CONTROLS)


def main():
    exe, icons_dir, version_text = sys.argv[1], sys.argv[2], sys.argv[3]
    pe = pefile.PE(exe)
    found = resources(pe)
    check_image(pe)
    check_languages(found)
    check_version(pe, found, version_text)
    check_icons(found, icons_dir)
    check_manifest(found)
    check(f"no other resource types ({sorted(found)})",
          sorted(found) == sorted(pefile.RESOURCE_TYPE[name] for name in
                                  ("RT_VERSION", "RT_GROUP_ICON", "RT_ICON", "RT_MANIFEST")))
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
