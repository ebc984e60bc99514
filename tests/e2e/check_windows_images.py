#!/usr/bin/python3
"""Reads Windows programs' headers with pefile and checks what each declares
to the system loader: address-space layout randomisation (a dynamic base
with high-entropy addresses, and the relocations that make it real), no
execution of data (NX), no section both writable and executable, and the
settings of its manifest, as expected for that program.

usage: check_windows_images.py KIND=EXE...
KIND is the program's role, which says what its manifest must hold:
  client     the client: today's common controls
  installer  pelvane_setup: as invoked, Windows 10 and later, per-monitor
             DPI awareness, today's common controls
  package    the NSIS setup package or its uninstaller: as invoked,
             Windows 10 among its systems, DPI aware, today's common controls
  plain      no manifest (a helper with no window of its own)
"""
import sys
import xml.etree.ElementTree as ET

import pefile

DYNAMIC_BASE = 0x0040
HIGH_ENTROPY_VA = 0x0020
NX_COMPAT = 0x0100
RELOCS_STRIPPED = 0x0001
SCN_EXECUTE = 0x20000000
SCN_WRITE = 0x80000000
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

# What each kind's manifest says, as read by manifest_facts().
EXPECTED = {
    "client": {"common controls": "6.0.0.0"},
    "installer": {"common controls": "6.0.0.0", "execution level": "asInvoker",
                  "Windows 10": True, "dpiAware": "true/pm",
                  "dpiAwareness": "PerMonitorV2, PerMonitor"},
    "package": {"common controls": "6.0.0.0", "execution level": "asInvoker",
                "Windows 10": True, "dpiAware": "true"},
    "plain": None,
}

failures = []


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def manifest(pe):
    """The text of the manifest resource (ID 1), or None."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for item in kind.directory.entries:
            if item.id == 1:
                data = item.directory.entries[0].data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def manifest_facts(text):
    root = ET.fromstring(text)
    facts = {}
    for identity in root.iter(ASM1 + "assemblyIdentity"):
        if identity.get("name") == "Microsoft.Windows.Common-Controls":
            facts["common controls"] = identity.get("version")
    for level in root.iter(ASM3 + "requestedExecutionLevel"):
        facts["execution level"] = level.get("level")
        if level.get("uiAccess", "false") != "false":
            facts["uiAccess"] = level.get("uiAccess")
    if any(os.get("Id") == WINDOWS_10 for os in root.iter(COMPAT + "supportedOS")):
        facts["Windows 10"] = True
    for tag, name in ((SETTINGS_2005 + "dpiAware", "dpiAware"),
                      (SETTINGS_2016 + "dpiAwareness", "dpiAwareness")):
        for element in root.iter(tag):
            facts[name] = (element.text or "").strip()
    return facts


def check_image(kind, path):
    name = path.rsplit("/", 1)[-1]
    pe = pefile.PE(path, fast_load=False)
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    check(f"{name}: a 64-bit image", pe.OPTIONAL_HEADER.Magic == 0x20B)
    check(f"{name}: dynamic base (ASLR)", flags & DYNAMIC_BASE != 0)
    check(f"{name}: high-entropy addresses", flags & HIGH_ENTROPY_VA != 0)
    check(f"{name}: no execution of data (NX)", flags & NX_COMPAT != 0)
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[5]
    relocatable = (pe.FILE_HEADER.Characteristics & RELOCS_STRIPPED == 0
                   and relocations.VirtualAddress != 0 and relocations.Size != 0)
    if kind == "package":
        # NSIS's prebuilt stub carries no relocations: the system loads it at
        # its preferred base whatever it declares. Said, not failed: it is
        # not ours to link.
        print(f"note {name}: NSIS's stub is {'relocatable' if relocatable else 'not relocatable'}")
    else:
        check(f"{name}: relocations, so that the dynamic base is real", relocatable)
    both = [s.Name.rstrip(b"\0").decode(errors="replace") for s in pe.sections
            if s.Characteristics & SCN_WRITE and s.Characteristics & SCN_EXECUTE]
    check(f"{name}: no section both writable and executable {both}", not both)

    text = manifest(pe)
    expected = EXPECTED[kind]
    if expected is None:
        check(f"{name}: no manifest", text is None)
        return
    check(f"{name}: a manifest", text is not None)
    if text is not None:
        facts = manifest_facts(text)
        check(f"{name}: the manifest says {facts}", facts == expected)


def main(arguments):
    if not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    for argument in arguments:
        kind, _, path = argument.partition("=")
        if kind not in EXPECTED or not path:
            print(f"not KIND=EXE: {argument}", file=sys.stderr)
            return 2
        check_image(kind, path)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
