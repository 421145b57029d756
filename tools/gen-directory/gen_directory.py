#!/usr/bin/env python3
"""Builds the built-in stock code directory data/dm.data.

Input: the A-share list (code, market, name), its machine-made pinyin
abbreviations and our override table. Output: one line per stock,
name|abbreviation|code, GB18030, CR LF between lines and none after the last.

Abbreviation rule: the first letter of each character's reading in lower
case; a name prefix "ST", "SST" or "*ST" written "ST" or "SST" (the "*"
dropped); ASCII letters and digits of the name kept in lower case; every
other symbol dropped.
"""

import argparse
import csv
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# Longest first, so that "SST" is not read as "S" + "ST".
PREFIXES = (("*ST", "ST"), ("SST", "SST"), ("ST", "ST"))


def is_han(ch):
    cp = ord(ch)
    return (0x3400 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF or 0x20000 <= cp <= 0x3FFFF)


def half_width(ch):
    """Full-width ASCII forms (U+FF01..U+FF5E) as their ASCII letters."""
    cp = ord(ch)
    return chr(cp - 0xFEE0) if 0xFF01 <= cp <= 0xFF5E else ch


def is_kept_ascii(ch):
    return ch.isascii() and ch.isalnum()


def split_prefix(name):
    for prefix, written in PREFIXES:
        if name.startswith(prefix):
            return written, name[len(prefix):]
    return "", name


def read_overrides(path):
    overrides = []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if len(parts) != 2:
            sys.exit(f"{path}:{number}: expected a phrase and its initials")
        phrase, initials = parts
        if not all(is_han(c) for c in phrase):
            sys.exit(f"{path}:{number}: the phrase must be Chinese characters only")
        if len(initials) != len(phrase) or not initials.isascii() or not initials.islower():
            sys.exit(f"{path}:{number}: one lower-case initial per character")
        overrides.append((phrase, initials))
    # Shorter first: a longer phrase applied later wins where they overlap.
    overrides.sort(key=lambda item: len(item[0]))
    return overrides


def read_csv(path):
    with path.open(encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def machine_initials(name, rest, kept, abbr):
    """One initial per kept character, from the machine abbreviation."""
    written, _ = split_prefix(name)
    if not abbr.startswith(written):
        sys.exit(f"{name}: abbreviation {abbr!r} lacks the prefix {written!r}")
    letters = abbr[len(written):]
    if len(letters) != len(kept):
        sys.exit(f"{name}: abbreviation {abbr!r} does not match the characters of the name")
    initials = []
    for (ch, _), letter in zip(kept, letters):
        if is_han(ch):
            initials.append(letter.lower())
        else:
            if letter.lower() != ch.lower():
                sys.exit(f"{name}: abbreviation {abbr!r} changes the letter {ch!r}")
            initials.append(ch.lower())
    return initials


def abbreviate(name, machine_abbr, overrides, used):
    written, rest = split_prefix(name)
    rest = "".join(half_width(c) for c in rest)
    # (character, position in rest) of every character that gives a letter.
    kept = [(c, i) for i, c in enumerate(rest) if is_han(c) or is_kept_ascii(c)]
    initials = machine_initials(name, rest, kept, machine_abbr)
    slot = {position: k for k, (_, position) in enumerate(kept)}
    for phrase, letters in overrides:
        start = rest.find(phrase)
        while start >= 0:
            for offset, letter in enumerate(letters):
                initials[slot[start + offset]] = letter
            used.add(phrase)
            start = rest.find(phrase, start + 1)
    abbr = written + "".join(initials)
    if not all(c.isascii() and c.isalnum() for c in abbr):
        sys.exit(f"{name}: abbreviation {abbr!r} has a character that is no letter or digit")
    return abbr


def build_lines(shares, abbreviations, overrides):
    machine = {(r["market"], r["code"]): r for r in abbreviations}
    used = set()
    lines = []
    changed = []
    for row in shares:
        key = (row["market"], row["code"])
        name = row["name"]
        if row["market"] not in ("sh", "sz") or len(row["code"]) != 6 or not row["code"].isdigit():
            sys.exit(f"{name}: bad code {row['market']}{row['code']}")
        if key not in machine or machine[key]["name"] != name:
            sys.exit(f"{row['market']}{row['code']} {name}: not in the abbreviation list under this name")
        if "|" in name:
            sys.exit(f"{name}: a name must not contain '|'")
        try:
            name.encode("gbk")
        except UnicodeEncodeError:
            sys.exit(f"{name}: not a GBK text")
        machine_abbr = machine[key]["abbr_pinyin_pro"]
        abbr = abbreviate(name, machine_abbr, overrides, used)
        if abbr != machine_abbr:
            changed.append(f"{name}: {machine_abbr} -> {abbr}")
        lines.append(f"{name}|{abbr}|{row['market']}{row['code']}")
    unused = [phrase for phrase, _ in overrides if phrase not in used]
    return lines, changed, unused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shares", type=pathlib.Path, default=HERE / "sources" / "a-shares.csv")
    parser.add_argument("--abbr", type=pathlib.Path, default=HERE / "sources" / "a-shares-abbr.csv")
    parser.add_argument("--overrides", type=pathlib.Path, default=HERE / "overrides.txt")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "data" / "dm.data")
    parser.add_argument("--check", action="store_true",
                        help="compare with the output file instead of writing it; exit 1 when they differ")
    parser.add_argument("--verbose", action="store_true", help="list every name the overrides changed")
    args = parser.parse_args()

    lines, changed, unused = build_lines(read_csv(args.shares), read_csv(args.abbr),
                                         read_overrides(args.overrides))
    data = "\r\n".join(lines).encode("gb18030")

    print(f"{len(lines)} stocks, {len(data)} bytes; overrides changed {len(changed)} names",
          file=sys.stderr)
    if args.verbose:
        for line in changed:
            print("  " + line, file=sys.stderr)
    for phrase in unused:
        print(f"warning: override {phrase} matches no name", file=sys.stderr)

    if args.check:
        same = args.out.exists() and args.out.read_bytes() == data
        print(f"{args.out}: {'up to date' if same else 'differs'}", file=sys.stderr)
        return 0 if same else 1
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
