#!/usr/bin/python3
"""Writes the Unicode tables of the URL library's domain to ASCII as C++.

Sources, all Debian packages:
  - the UTS #46 IDNA mapping table as python3-idna carries it (Debian's
    unicode-data has no IdnaMappingTable.txt);
  - unicode-data: UnicodeData.txt (combining classes, canonical
    decompositions, marks, lower case), DerivedNormalizationProps.txt
    (composition exclusions), DerivedCoreProperties.txt (default ignorables), extracted/DerivedBidiClass.txt, extracted/DerivedJoiningType.txt.

The status "disallowed_STD3_*" is folded in as the URL Standard asks
(UseSTD3ASCIIRules=false): valid, or mapped where the table gives a mapping.

Usage: generate_unicode_tables.py <unicode-data-dir> <output.cpp>
"""
import os
import sys

import idna.uts46data

BIDI_CLASSES = ["L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "ON"]  # others: "other"
JOINING_TYPES = ["U", "D", "L", "R", "T", "C"]


def read_ranges(path):
    """Yields (first, last, fields) of each data line of a UCD file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            span = fields[0].split("..")
            first = int(span[0], 16)
            last = int(span[-1], 16)
            yield first, last, fields[1:]


def read_unicode_data(path):
    """Combining classes, canonical decompositions, marks, simple lower case."""
    ccc, decomposition, marks, lower_case, assigned = {}, {}, set(), {}, set()
    range_start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            name, category = fields[1], fields[2]
            first = cp
            if name.endswith(", First>"):
                range_start = cp
                continue
            if name.endswith(", Last>"):
                first = range_start
            assigned.update(range(first, cp + 1))
            for c in range(first, cp + 1):
                if int(fields[3]):
                    ccc[c] = int(fields[3])
                if category.startswith("M"):
                    marks.add(c)
            if fields[13]:
                lower_case[cp] = int(fields[13], 16)
            if fields[5] and not fields[5].startswith("<"):
                decomposition[cp] = [int(x, 16) for x in fields[5].split()]
    return ccc, decomposition, marks, lower_case, assigned


def full_decomposition(cp, decomposition):
    if cp not in decomposition:
        return [cp]
    out = []
    for c in decomposition[cp]:
        out.extend(full_decomposition(c, decomposition))
    return out


def compress(values):
    """(first, last, value) runs of a dict from code point to value."""
    runs = []
    for cp in sorted(values):
        v = values[cp]
        if runs and runs[-1][1] == cp - 1 and runs[-1][2] == v:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp, v])
    return runs


def property_table(name, runs):
    lines = [f"constexpr PropertyRange k{name}Data[] = {{"]
    lines += [f"    {{0x{a:X}, 0x{b:X}, {v}}}," for a, b, v in runs]
    lines.append("};")
    lines.append(f"}}  // namespace\nconst std::span<const PropertyRange> k{name}{{k{name}Data}};\nnamespace {{")
    return lines


# UTS #46 changes after the 14.0 table that python3-idna carries (the
# 15.1 revision): the base exclusion set was dropped, so these capitals now
# map to their lower case instead of being disallowed...
MAPPED_SINCE_15_1 = [0x04C0, *range(0x10A0, 0x10C6), 0x10C7, 0x10CD, 0x1E9E, 0x2132, 0x2183]
# ...and assigned default ignorable code points are ignored rather than
# disallowed, except the bidi controls and tags, which stay disallowed.
# Code points unassigned in the Unicode data at hand are disallowed (the
# 14.0 table ignores some reserved ones).
STILL_DISALLOWED = {0x061C, 0x200E, 0x200F, *range(0x202A, 0x202F), *range(0x2066, 0x206A),
                    0xE0001, *range(0xE0020, 0xE0080)}


def idna_table(lower_case, default_ignorable, assigned):
    """(first, status, mapping) entries; each runs to the next one's first."""
    status_names = {"V": "valid", "M": "mapped", "D": "deviation", "I": "ignored", "X": "disallowed"}
    rows = list(idna.uts46data.uts46data)
    per_code_point = []
    for index, row in enumerate(rows):
        end = rows[index + 1][0] if index + 1 < len(rows) else 0x110000
        cp, status = row[0], row[1]
        mapping = row[2] if len(row) > 2 else None
        if status == "3":
            status = "M" if mapping is not None else "V"
        if status != "M":
            mapping = None
        for c in range(cp, end):
            entry = (status_names[status], mapping)
            if c not in assigned:
                entry = ("disallowed", None)
            elif c in MAPPED_SINCE_15_1:
                entry = ("mapped", chr(lower_case[c]))
            elif entry[0] == "disallowed" and c in default_ignorable and c not in STILL_DISALLOWED:
                entry = ("ignored", None)
            per_code_point.append(entry)
    entries = []
    for c, (name, mapping) in enumerate(per_code_point):
        if entries and entries[-1][1] == name and mapping is None and entries[-1][2] is None:
            continue  # same status as the run before it
        if entries and mapping is not None and entries[-1][1:] == (name, mapping) and per_code_point[c - 1] == (name, mapping):
            continue  # a run of code points with one mapping
        entries.append((c, name, mapping))
    return entries


def main():
    unicode_dir, output = sys.argv[1], sys.argv[2]
    ccc, decomposition, marks, lower_case, assigned = read_unicode_data(os.path.join(unicode_dir, "UnicodeData.txt"))
    default_ignorable = set()
    for first, last, fields in read_ranges(os.path.join(unicode_dir, "DerivedCoreProperties.txt")):
        if fields[0] == "Default_Ignorable_Code_Point":
            default_ignorable.update(range(first, last + 1))
    exclusions = set()
    for first, last, fields in read_ranges(os.path.join(unicode_dir, "DerivedNormalizationProps.txt")):
        if fields[0] == "Full_Composition_Exclusion":
            exclusions.update(range(first, last + 1))
    bidi = {}
    for first, last, fields in read_ranges(os.path.join(unicode_dir, "extracted", "DerivedBidiClass.txt")):
        value = BIDI_CLASSES.index(fields[0]) if fields[0] in BIDI_CLASSES else len(BIDI_CLASSES)
        for c in range(first, last + 1):
            bidi[c] = value
    joining = {}
    for first, last, fields in read_ranges(os.path.join(unicode_dir, "extracted", "DerivedJoiningType.txt")):
        for c in range(first, last + 1):
            joining[c] = JOINING_TYPES.index(fields[0])

    out = [
        "// Generated by tools/generate_unicode_tables.py from Debian's Unicode data",
        f"// (UTS #46 mapping table {idna.uts46data.__version__}); do not edit.",
        '#include "unicode_tables.hpp"',
        "",
        "namespace url::detail::tables {",
        "namespace {",
    ]

    pool = []
    out.append("constexpr IdnaRange kIdnaRangesData[] = {")
    for cp, status, mapping in idna_table(lower_case, default_ignorable, assigned):
        offset, length = len(pool), 0
        if mapping is not None:
            length = len(mapping)
            pool.extend(ord(ch) for ch in mapping)
        assert length < 256 and offset < 65536
        out.append(f"    {{0x{cp:X}, IdnaStatus::{status}, {length}, {offset if length else 0}}},")
    out.append("};")
    out.append("constexpr char32_t kIdnaMappingsData[] = {")
    for i in range(0, len(pool), 12):
        out.append("    " + " ".join(f"0x{c:X}," for c in pool[i:i + 12]))
    out.append("};")
    out.append("}  // namespace")
    out.append("const std::span<const IdnaRange> kIdnaRanges{kIdnaRangesData};")
    out.append("const std::span<const char32_t> kIdnaMappings{kIdnaMappingsData};")
    out.append("namespace {")

    out += property_table("CombiningClass", compress(ccc))
    out += property_table("BidiClass", compress(bidi))
    out += property_table("JoiningType", compress(joining))
    out += property_table("Marks", compress({c: 1 for c in marks}))

    data = []
    out.append("constexpr Decomposition kDecompositionsData[] = {")
    for cp in sorted(decomposition):
        full = full_decomposition(cp, decomposition)
        assert len(full) < 256 and len(data) < 65536
        out.append(f"    {{0x{cp:X}, {len(data)}, {len(full)}}},")
        data.extend(full)
    out.append("};")
    out.append("constexpr char32_t kDecompositionDataData[] = {")
    for i in range(0, len(data), 12):
        out.append("    " + " ".join(f"0x{c:X}," for c in data[i:i + 12]))
    out.append("};")

    pairs = sorted((d[0], d[1], cp) for cp, d in decomposition.items()
                   if len(d) == 2 and cp not in exclusions)
    out.append("constexpr Composition kCompositionsData[] = {")
    out += [f"    {{0x{a:X}, 0x{b:X}, 0x{c:X}}}," for a, b, c in pairs]
    out.append("};")
    out.append("}  // namespace")
    out.append("const std::span<const Decomposition> kDecompositions{kDecompositionsData};")
    out.append("const std::span<const char32_t> kDecompositionData{kDecompositionDataData};")
    out.append("const std::span<const Composition> kCompositions{kCompositionsData};")
    out.append("}  // namespace url::detail::tables")

    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
