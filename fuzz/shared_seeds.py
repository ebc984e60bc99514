#!/usr/bin/env python3
"""Adds seeds from the shared URL conformance data to a corpus outside the tree.

Usage: shared_seeds.py <shared data folder> <corpus folder>

The corpus folder holds one folder per fuzz target. Every input of
wpt-url/urltestdata.json becomes a seed of the URL and navigation targets (a
case with a base as the base, 0xFF and the input, the URL target's way of
naming a base); every host of wpt-url/toascii.json and wpt-url/IdnaTestV2.json
one of the URL target, which also feeds its input to domain to ASCII. The
data is read in place and its seeds are never kept in the repository: they go
to scripts/fuzz.sh's scratch corpus, and to the build tree's, which the
native builds' replay tests run. Without the data folder nothing is added.
"""
import hashlib
import json
import pathlib
import sys

BASE_SEPARATOR = b"\xff"


def cases(path):
    """The object entries of a conformance file; strings there are comments."""
    with open(path, encoding="utf-8") as f:
        return [entry for entry in json.load(f) if isinstance(entry, dict)]


def write_seed(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    name = "shared-" + hashlib.sha1(data).hexdigest()
    (folder / name).write_bytes(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    data_dir = pathlib.Path(sys.argv[1]) / "wpt-url"
    corpus = pathlib.Path(sys.argv[2])
    if not data_dir.is_dir():
        print(f"shared_seeds: no {data_dir}; the checked-in seeds alone are used")
        return
    added = 0
    for case in cases(data_dir / "urltestdata.json"):
        text = case["input"].encode("utf-8", "surrogatepass")
        base = case.get("base")
        with_base = base.encode("utf-8", "surrogatepass") + BASE_SEPARATOR + text if base else text
        write_seed(corpus / "url_parse_fuzzer", with_base)
        write_seed(corpus / "navigation_fuzzer", text)
        added += 2
    for name in ("toascii.json", "IdnaTestV2.json"):
        for case in cases(data_dir / name):
            write_seed(corpus / "url_parse_fuzzer", case["input"].encode("utf-8", "surrogatepass"))
            added += 1
    print(f"shared_seeds: {added} seeds from {data_dir}")


if __name__ == "__main__":
    main()
