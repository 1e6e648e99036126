#!/usr/bin/python3
"""Makes the fonts the game ships in Assets/Fonts/ from Debian's Noto faces.

Each face is cut down to the characters the game can draw: every text of the text table
(Assets/Scripts/Singleton_Classes/Manager.cpp) and of its topic files (Assets/Texts/*.json), every string in the scene data, printable ASCII
(digits, HUD and results symbols), the no-break space and the check mark. A character goes to the first
face in FACES that has it, so the later faces hold only what the earlier ones lack; Assets/Fonts/fonts.json
lists the faces in that order, the first being the default. Each face gets its licence beside it.

Needs: apt-get install fonts-noto-core fonts-noto-cjk python3-fonttools
Run from anywhere: tools/subset_fonts.py
"""
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "Assets" / "Fonts"
NOTO = pathlib.Path("/usr/share/fonts/truetype/noto")
NOTO_CJK = pathlib.Path("/usr/share/fonts/opentype/noto")
CORE_COPYRIGHT = pathlib.Path("/usr/share/doc/fonts-noto-core/copyright")
CJK_COPYRIGHT = pathlib.Path("/usr/share/doc/fonts-noto-cjk/copyright")

# (shipped file, source file, face index in a collection or None, Debian copyright file)
FACES = [
    ("NotoSans-Regular.ttf", NOTO / "NotoSans-Regular.ttf", None, CORE_COPYRIGHT),
    ("NotoSansThai-Regular.ttf", NOTO / "NotoSansThai-Regular.ttf", None, CORE_COPYRIGHT),
    # The simplified-Chinese face of the collection: Han, kana and Hangul.
    ("NotoSansCJKsc-Regular.otf", NOTO_CJK / "NotoSansCJK-Regular.ttc", 2, CJK_COPYRIGHT),
    ("NotoSansSymbols2-Regular.ttf", NOTO / "NotoSansSymbols2-Regular.ttf", None, CORE_COPYRIGHT),
]

EXTRA = "\u00a0\u2714"  # no-break space (French punctuation), check mark (hangar)
SPACES = {0x20, 0xA0}


def table_texts():
    """The string literals of the text table's columns, unescaped."""
    source = (ROOT / "Assets/Scripts/Singleton_Classes/Manager.cpp").read_text(encoding="utf-8")
    texts = []
    for literal in re.findall(r'^\s*"((?:[^"\\]|\\.)*)",\s*$', source, re.MULTILINE):
        text = re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), literal)
        texts.append(text.replace('\\"', '"').replace("\\\\", "\\"))
    if len(texts) < 32 * 30:
        sys.exit(f"found only {len(texts)} texts in Manager.cpp; has its layout changed?")
    return texts


def data_strings():
    """Every string value in the scene and template data."""
    found = []

    def walk(value):
        if isinstance(value, str):
            found.append(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for v in value.values():
                walk(v)

    for folder in ("Scenes", "Templates", "Texts"):
        for path in sorted((ROOT / "Assets" / folder).glob("*.json")):
            walk(json.loads(path.read_text(encoding="utf-8")))
    return found


def wanted_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)} | set(EXTRA)
    for text in table_texts() + data_strings():
        chars |= set(text)
    return {c for c in chars if c >= " "}


def open_face(source, index):
    font = TTFont(source) if index is None else TTCollection(source).fonts[index]
    font.recalcTimestamp = False  # the same sources give the same bytes
    return font


def licence_text(copyright_file):
    """The OFL paragraph of a Debian copyright file, as plain text."""
    lines = copyright_file.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if line in ("License: OFL-1.1", "License: SIL-1.1") and i + 1 < len(lines) and lines[i + 1].startswith(" "):
            body = []
            for text in lines[i + 1:]:
                if not text.startswith(" "):
                    break
                body.append("" if text.strip() == "." else text[1:])
            return "\n".join(body).strip() + "\n"
    sys.exit(f"no font licence text in {copyright_file}")


def name_record(font, name_id):
    record = font["name"].getDebugName(name_id)
    return record or ""


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    remaining = wanted_characters()
    manifest = []
    for shipped, source, index, copyright_file in FACES:
        font = open_face(source, index)
        cmap = font.getBestCmap()
        mine = {c for c in remaining if ord(c) in cmap}
        keep = {ord(c) for c in mine} | (SPACES & set(cmap))
        remaining -= mine
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.layout_features = ["*"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(keep))
        subsetter.subset(font)
        font.save(OUT / shipped)
        notice = name_record(font, 0)
        stem = pathlib.Path(shipped).stem
        (OUT / f"{stem}.LICENSE.txt").write_text(
            f"{shipped}: a subset of {name_record(font, 4)} ({source.name}, Debian's "
            f"{'fonts-noto-cjk' if copyright_file == CJK_COPYRIGHT else 'fonts-noto-core'} package), "
            f"made by tools/subset_fonts.py.\n{notice}\n\n{licence_text(copyright_file)}",
            encoding="utf-8")
        manifest.append(shipped)
        print(f"{shipped}: {len(keep)} characters, {(OUT / shipped).stat().st_size} bytes")
    (OUT / "fonts.json").write_text(json.dumps({"faces": manifest}, indent=1) + "\n", encoding="utf-8")
    if remaining:
        missing = " ".join(f"U+{ord(c):04X}" for c in sorted(remaining))
        sys.exit(f"no face has: {missing}")


if __name__ == "__main__":
    main()
