#!/usr/bin/python3
"""The panel's faces as web fonts: each face cut down to the code page 932 repertoire and sliced
by unicode-range, so that a visit loads only the slices its problems need.

Writes into OUT: one WOFF2 file per slice, fonts.css (an @font-face rule per slice), fonts.json
(the design names' families and every slice's file and characters, for the page's precache and
its offline notice) and each face's licence; and the same for the faces of a page set as a
textbook as textbook.css and textbook.json, which the page loads only when it sets one. Slices are kept in a cache keyed on the face file,
the characters and the subsetting recipe, so a rebuild that changes none subsets nothing.

Run with Debian's python3 (python3-fonttools, python3-brotli):
  /usr/bin/python3 subset_fonts.py --out DIR [--cache DIR] [--text FILE_OR_FOLDER ...]
"""

import argparse
import concurrent.futures
import hashlib
import io
import json
import logging
import os
import shutil
import sys
from pathlib import Path

from fontTools import subset, version as fonttools_version
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FONT_DIR = Path("/usr/share/fonts/truetype")

# The design's faces and the installed face each is drawn in, as the desktop maps them; greetings
# take Ume P Mincho, the desktop's second choice, since the IPA licence asks anyone who ships a
# subset to point to the original under its own terms.
FACES = [
    {"design": "ＭＳ 明朝", "family": "Ume Mincho", "stem": "ume-mincho",
     "file": FONT_DIR / "horai-umefont/ume-tmo3.ttf",
     "licence": Path("/usr/share/doc/fonts-horai-umefont/copyright"), "licenceName": "umefont"},
    {"design": "HG行書体", "family": "KouzanBrushFontGyousyo", "stem": "kouzan-gyosho",
     "file": FONT_DIR / "kouzan-mouhitsu/kouzan-mouhitsu-gyosho.ttf",
     "licence": Path("/usr/share/doc/fonts-kouzan-mouhitsu/copyright"), "licenceName": "kouzan"},
    {"design": "ＭＳ Ｐゴシック", "family": "Ume P Gothic", "stem": "ume-p-gothic",
     "file": FONT_DIR / "horai-umefont/ume-pgo4.ttf",
     "licence": Path("/usr/share/doc/fonts-horai-umefont/copyright"), "licenceName": "umefont"},
    {"design": "ＭＳ Ｐ明朝", "family": "Ume P Mincho", "stem": "ume-p-mincho",
     "file": FONT_DIR / "horai-umefont/ume-pmo3.ttf",
     "licence": Path("/usr/share/doc/fonts-horai-umefont/copyright"), "licenceName": "umefont"},
]

TEXGYRE = Path("/usr/share/texmf/fonts/opentype/public")
# The faces a page set as a textbook draws in, under the families the core names them by
# (render/textbook_layout.h, textbook_math.h): the mathematics face, the italic of its text face
# for the letters, and the Japanese faces (Klee One for 小学).
TEXTBOOK_FACES = [
    {"design": "TeX Gyre Termes Math", "family": "TeX Gyre Termes Math", "stem": "termes-math",
     "file": TEXGYRE / "tex-gyre-math/texgyretermes-math.otf", "latin": True, "quadratic": True,
     "licence": Path("/usr/share/doc/fonts-texgyre-math/copyright"), "licenceName": "texgyre-math"},
    {"design": "TeX Gyre Termes", "family": "TeX Gyre Termes", "stem": "termes-italic",
     "file": TEXGYRE / "tex-gyre/texgyretermes-italic.otf", "latin": True, "style": "italic",
     "quadratic": True,
     "licence": Path("/usr/share/doc/fonts-texgyre/copyright"), "licenceName": "texgyre"},
    {"design": "BIZ UDMincho", "family": "BIZ UDMincho", "stem": "bizud-mincho",
     "file": FONT_DIR / "bizud-mincho/BIZUDMincho-Regular.ttf",
     "licence": Path("/usr/share/doc/fonts-morisawa-bizud-mincho/copyright"), "licenceName": "bizud"},
    {"design": "Klee One", "family": "Klee One", "stem": "klee-one",
     "file": FONT_DIR / "klee/KleeOne-Regular.ttf",
     "licence": Path("/usr/share/doc/fonts-klee/copyright"), "licenceName": "klee"},
]
# The sets written: a style sheet and an index each.
SETS = [
    ("fonts", FACES, "/* The panel's faces, cut to code page 932 and sliced: generated, do not edit. */"),
    ("textbook", TEXTBOOK_FACES,
     "/* The faces of a page set as a textbook, loaded only for one: generated, do not edit. */"),
]
# What a Latin face draws beyond code page 932: Latin, Greek, the punctuation, letter-like
# signs, arrows and the mathematical operators (a textbook's minus is U+2212).
LATIN_BLOCKS = set(range(0x20, 0x250)) | set(range(0x370, 0x400)) | set(range(0x2000, 0x2400))

# Characters per slice after the first: small enough that a problem's few rare kanji cost a few
# kilobytes each, large enough that the style sheet stays short.
SLICE_SIZE = 100
# Kanji seen in the bundled problems and the page's own texts lead, in slices of their own.
FREQUENT_SLICE_SIZE = 150


def cp932_repertoire():
    """Every character a valid code page 932 sequence decodes to, control codes and the
    user-defined area left out (no face draws them)."""
    chars = set()
    singles = list(range(0x20, 0x7F)) + list(range(0xA1, 0xE0))
    for b in singles:
        chars.add(bytes([b]).decode("cp932"))
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                chars.add(bytes([lead, trail]).decode("cp932"))
            except UnicodeDecodeError:
                pass
    return {ord(c) for c in chars if not (0xE000 <= ord(c) <= 0xF8FF)}


def is_kanji(cp):
    return 0x3400 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF


def read_text(path):
    data = path.read_bytes()
    if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return data.decode("utf-16", errors="replace")
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp932", errors="replace")


def text_ranks(paths):
    """Each character's rank: the first of the texts (in the order given) that has it, then how
    often it occurs there, most often first."""
    ranks = {}
    for tier, root in enumerate(paths):
        root = Path(root)
        files = sorted(p for p in root.rglob("*") if p.is_file()) if root.is_dir() else [root]
        counts = {}
        for f in files:
            for c in read_text(f):
                counts[ord(c)] = counts.get(ord(c), 0) + 1
        for cp, n in counts.items():
            ranks.setdefault(cp, (tier, -n))
    return ranks


def slice_plan(cmap_chars, ranks):
    """The face's characters in slices: the non-kanji first (ASCII, kana, punctuation, the
    full-width forms and the mathematical signs in one, the rarer symbols in a second), then the
    kanji the texts use (the first text's first, each text's most used first), then the other kanji in code point order so that each
    slice's unicode-range stays a few runs."""
    core = [cp for cp in cmap_chars
            if not is_kanji(cp) and (cp < 0x100 or 0x2000 <= cp <= 0x22FF or 0x3000 <= cp <= 0x30FF
                                     or 0xFF00 <= cp <= 0xFFEF)]
    core_set = set(core)
    symbols = [cp for cp in cmap_chars if not is_kanji(cp) and cp not in core_set]
    kanji = sorted(cp for cp in cmap_chars if is_kanji(cp))
    used = sorted((cp for cp in kanji if cp in ranks), key=lambda cp: (ranks[cp], cp))
    used_set = set(used)
    rest = [cp for cp in kanji if cp not in used_set]
    slices = [sorted(core), sorted(symbols)]
    for i in range(0, len(used), FREQUENT_SLICE_SIZE):
        slices.append(sorted(used[i:i + FREQUENT_SLICE_SIZE]))
    leading = len([s for s in slices if s])
    for i in range(0, len(rest), SLICE_SIZE):
        slices.append(rest[i:i + SLICE_SIZE])
    return [s for s in slices if s], leading


def ranges(chars, face_chars):
    """unicode-range runs covering exactly the slice's characters: a run may bridge code points
    the face has no glyph for, never one drawn by another slice."""
    runs = []
    in_slice = set(chars)
    for cp in sorted(chars):
        if runs:
            start, end = runs[-1]
            if all(c in in_slice or c not in face_chars for c in range(end + 1, cp)):
                runs[-1] = (start, cp)
                continue
        runs.append((cp, cp))
    return ", ".join(f"U+{a:X}" if a == b else f"U+{a:X}-{b:X}" for a, b in runs)


# Names what subset_woff2 makes of a face: change it with the options, and the cached slices
# are made anew.
SUBSET_RECIPE = "woff2 unhinted all-features all-names no-mort 1"


def to_quadratic(font):
    """The face's PostScript outlines as TrueType ones: a browser's PDF writer embeds a face of
    PostScript outlines as a Type 3 font, whose words a PDF reader runs apart ("x" and its
    exponent "2" on lines of their own); TrueType outlines it embeds as the desktop's does."""
    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyphs)
        # Within a unit of the em's thousand, as fine as the face was drawn.
        glyphs[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyf[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements", "maxPoints", "maxContours", "maxCompositePoints",
                  "maxCompositeContours", "maxComponentDepth"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    font["maxp"] = maxp
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\0\1\0\0"


def subset_woff2(font_bytes, chars, quadratic=False):
    font = TTFont(io.BytesIO(font_bytes), lazy=False)
    options = subset.Options()
    options.flavor = "woff2"
    # The browser's rasteriser hints light (outline-driven) as the desktop's does: the bytecode
    # would only weigh the download.
    options.hinting = False
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # The old AAT table the subsetter cannot cut; the browser shapes with GSUB.
    options.drop_tables += ["mort"]
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=chars)
    subsetter.subset(font)
    if quadratic:
        to_quadratic(font)
    out = io.BytesIO()
    font.flavor = "woff2"
    font.save(out)
    return out.getvalue()


def cache_key(job):
    _, font_hash, chars, _, quadratic = job
    recipe = SUBSET_RECIPE + (" quadratic" if quadratic else "")
    return hashlib.sha256(
        f"{font_hash}|{recipe}|{fonttools_version}|{','.join(map(str, chars))}".encode()
    ).hexdigest()[:32]


def quiet():
    # fontTools warns of each face's pre-1970 timestamps, once per slice.
    logging.getLogger("fontTools").setLevel(logging.ERROR)


def cached_subset(job):
    font_path, _, chars, cache_dir, quadratic = job
    key = cache_key(job)
    cached = Path(cache_dir) / f"{key}.woff2"
    if cached.exists():
        return cached.read_bytes()
    data = subset_woff2(Path(font_path).read_bytes(), chars, quadratic)
    tmp = cached.with_suffix(f".{os.getpid()}.tmp")
    tmp.write_bytes(data)
    tmp.replace(cached)
    return data


def file_hash(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--cache", type=Path)
    parser.add_argument("--text", nargs="*", default=[],
                        help="files or folders whose kanji lead the slices, the first most")
    parser.add_argument("--whole", action="store_true",
                        help="also write each face's whole repertoire as one file (for sizes)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    out = args.out
    cache = args.cache or out.parent / (out.name + "-cache")
    cache.mkdir(parents=True, exist_ok=True)
    staging = out.parent / (out.name + ".new")
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)

    repertoire = cp932_repertoire()
    ranks = text_ranks(args.text)
    # The faces draw whatever the texts hold too, where the face has a glyph.
    wanted = repertoire | set(ranks)

    jobs = []
    plans = []
    for set_name, faces, header in SETS:
        for face in faces:
            font = TTFont(face["file"], lazy=True)
            face_chars = set(font.getBestCmap()) & (wanted | (LATIN_BLOCKS if face.get("latin") else set()))
            face_chars = {cp for cp in face_chars if cp >= 0x20 and cp != 0x7F}
            plan, leading = slice_plan(face_chars, ranks)
            font_hash = file_hash(face["file"])
            plans.append((set_name, face, face_chars, plan, leading))
            quadratic = face.get("quadratic", False)
            for chars in plan:
                jobs.append((str(face["file"]), font_hash, chars, str(cache), quadratic))
            if args.whole:
                jobs.append((str(face["file"]), font_hash, sorted(face_chars), str(cache), quadratic))

    quiet()
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs, initializer=quiet) as pool:
        results = list(pool.map(cached_subset, jobs))

    licences = {}
    k = 0
    for set_name, _, header in SETS:
        css = [header]
        index = {"faces": {}, "families": {}}
        for face_set, face, face_chars, plan, leading in plans:
            if face_set != set_name:
                continue
            slices = []
            for n, chars in enumerate(plan):
                name = f"{face['stem']}-{n:03d}.woff2"
                data = results[k]
                k += 1
                (staging / name).write_bytes(data)
                unicode_range = ranges(chars, face_chars)
                style = f"  font-style: {face['style']};\n" if "style" in face else ""
                css.append(
                    "@font-face {\n"
                    f"  font-family: \"{face['family']}\";\n"
                    f"{style}"
                    f"  src: url(\"{name}\") format(\"woff2\");\n"
                    "  font-display: block;\n"
                    f"  unicode-range: {unicode_range};\n"
                    "}")
                slices.append({"file": name, "bytes": len(data), "chars": "".join(map(chr, chars))})
            whole = None
            if args.whole:
                whole = len(results[k])
                k += 1
            licence = f"LICENSE-{face['licenceName']}.txt"
            licences[licence] = face["licence"]
            index["families"][face["design"]] = face["family"]
            index["faces"][face["family"]] = {"design": face["design"], "licence": licence,
                                              "source": face["file"].name, "slices": slices,
                                              "leading": leading,
                                              **({"style": face["style"]} if "style" in face else {}),
                                              **({"wholeBytes": whole} if whole else {})}
        (staging / f"{set_name}.css").write_text("\n".join(css) + "\n", encoding="utf-8")
        (staging / f"{set_name}.json").write_text(
            json.dumps(index, ensure_ascii=False, separators=(",", ":")) + "\n", encoding="utf-8")
    for name, source in licences.items():
        shutil.copyfile(source, staging / name)

    shutil.rmtree(out, ignore_errors=True)
    staging.replace(out)
    # Slices no face uses any more are dropped, so the cache does not grow without end.
    live = {cache_key(job) for job in jobs}
    for f in cache.glob("*.woff2"):
        if f.stem not in live:
            f.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
