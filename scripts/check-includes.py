#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not reach.

The layers are the folders under platform/ plus src/ and tools/; a quoted include
"layer/Header.h" names the layer it reaches. ALLOWED lists, for each layer, the layers its
files may include besides their own (docs/architecture.md draws the same graph). Tests and
benchmarks may include any layer. Usage: check-includes.py [project root]
"""
import pathlib
import re
import sys

ALLOWED = {
    "ansi": set(),
    "rtl": {"ansi"},
    "winpath": {"ansi"},
    "config": {"rtl", "ansi"},
    "registry": {"rtl", "ansi"},
    "store": {"winpath", "ansi"},
    "db": {"rtl", "ansi"},
    "ads": {"db", "store", "rtl", "ansi"},
    "ui": {"rtl", "ansi"},
    "dbctrls": {"db", "ui", "rtl", "ansi"},
    "src": {"ads", "db", "dbctrls", "ui", "config", "registry", "winpath", "rtl", "ansi"},
    "tools": {"store", "winpath", "rtl", "ansi"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = ("*.h", "*.cpp")


def layer_of(root: pathlib.Path, path: pathlib.Path):
    parts = path.relative_to(root).parts
    if parts[0] == "platform" and len(parts) > 2:
        return parts[1]
    if parts[0] in ("src", "tools"):
        return parts[0]
    return None  # tests/, bench/: free to include any layer


def reached_layer(root: pathlib.Path, source: pathlib.Path, name: str):
    """The layer a quoted include reaches, or None for a header beside the source."""
    if "/" not in name:
        return layer_of(root, source)
    target = (source.parent / name).resolve()
    if target.exists():
        try:
            return layer_of(root, target)
        except ValueError:
            return None
    first = name.split("/")[0]
    if (root / "platform" / first).is_dir():
        return first
    return None


def violations(root: pathlib.Path):
    for folder in ("platform", "src", "tools"):
        for pattern in SOURCES:
            for source in sorted((root / folder).rglob(pattern)):
                layer = layer_of(root, source)
                if layer is None:
                    continue
                if layer not in ALLOWED:
                    yield f"{source.relative_to(root)}: layer '{layer}' is not in the graph"
                    continue
                text = source.read_text(encoding="utf-8", errors="replace")
                for match in INCLUDE.finditer(text):
                    reached = reached_layer(root, source, match.group(1))
                    if reached is None or reached == layer or reached in ALLOWED[layer]:
                        continue
                    line = text.count("\n", 0, match.start()) + 1
                    yield (f"{source.relative_to(root)}:{line}: {layer} may not include "
                           f"\"{match.group(1)}\" ({reached})")


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(violations(root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) outside the layer graph")
        return 1
    print("every include is inside the layer graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
