"""Builds the fixture fonts of the text layout tests into a folder.

Usage: make_fixture_fonts.py OUT_DIR

OUT_DIR/fonts holds the fonts the tests' Fontconfig configuration lists;
OUT_DIR/loose holds faces the tests open directly (their tables are unusual
enough that Fontconfig or FreeType would not list them). Every glyph is a
rectangle whose advance and ink box the tests know.
"""

import os
import sys

from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.misc import eexec
from fontTools.misc.psCharStrings import T1CharString
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.sfnt import SFNTWriter
from fontTools import varLib

UPEM = 1000


def rect(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    if x1 > x0 and y1 > y0:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def latin_glyphs(lower=500, upper=600, scale=1.0):
    """Glyph name → (advance, ink box) of the Latin test faces."""
    g = {".notdef": (500, (50, 0, 450, 700)), "space": (250, None), "nbspace": (250, None),
         "hyphen": (300, (50, 250, 250, 320)), "uni2010": (333, (40, 250, 290, 320)),
         "endash": (500, (0, 250, 500, 320)), "period": (250, (80, 0, 170, 90)),
         "comma": (250, (80, -90, 170, 90)), "softhyphen": (300, (50, 250, 250, 320)),
         "acutecomb": (0, (-300, 600, -200, 700)), "heart": (800, (50, 0, 750, 700)),
         "f_i": (1000, (50, 0, 950, 700))}
    for c in "abcdefghijklmnopqrstuvwxyz":
        g[c] = (int(lower * scale), (50, 0, int(lower * scale) - 50, 500))
    for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        g[c] = (int(upper * scale), (50, 0, int(upper * scale) - 50, 700))
    for c in "0123456789":
        g["digit" + c] = (500, (50, 0, 450, 700))
    # Wide bearings on T and o for the optical kerning tests, and M drawn past
    # its advance so its ink meets its neighbour's.
    g["T"] = (600, (200, 0, 400, 700))
    g["o"] = (500, (150, 0, 350, 500))
    g["M"] = (600, (-60, 0, 660, 700))
    return g


LATIN_CMAP = dict(
    [(ord(c), c) for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"]
    + [(ord(c), "digit" + c) for c in "0123456789"]
    + [(0x20, "space"), (0xA0, "nbspace"), (0x2D, "hyphen"), (0x2010, "uni2010"), (0x2013, "endash"),
       (0x2E, "period"), (0x2C, "comma"), (0xAD, "softhyphen"), (0x301, "acutecomb"), (0x2764, "heart")])

LATIN_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature liga { sub f i by f_i; } liga;
feature kern { pos T o -100; } kern;
"""


def build_ttf(path, family, style, glyphs, cmap, weight=400, italic=False, features=None, upem=UPEM,
              os2=None, hhea=(800, -200), colr=None, width_class=5):
    order = [".notdef"] + sorted(n for n in glyphs if n != ".notdef")
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({c: n for c, n in cmap.items() if n in glyphs})
    fb.setupGlyf({n: rect(*glyphs[n][1]) if glyphs[n][1] else rect(0, 0, 0, 0) for n in order})
    fb.setupHorizontalMetrics({n: (glyphs[n][0], glyphs[n][1][0] if glyphs[n][1] else 0) for n in order})
    fb.setupHorizontalHeader(ascent=hhea[0], descent=hhea[1])
    fb.setupNameTable({"familyName": family, "styleName": style})
    values = dict(usWeightClass=weight, usWidthClass=width_class, sTypoAscender=800, sTypoDescender=-200,
                  sTypoLineGap=0, usWinAscent=900, usWinDescent=300, sxHeight=500, sCapHeight=700, version=4,
                  ySuperscriptYSize=650, ySuperscriptYOffset=350, ySubscriptYSize=650, ySubscriptYOffset=140,
                  fsSelection=(0x01 if italic else 0x40))
    values.update(os2 or {})
    fb.setupOS2(**values)
    fb.setupPost(italicAngle=-12 if italic else 0)
    if italic:
        fb.font["head"].macStyle |= 2
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    if colr:
        fb.setupCOLR(colr)
        fb.setupCPAL([[(1.0, 0.0, 0.0, 1.0)]])
    fb.save(path)


def keep_tables(source, path, drop):
    """Copies a font leaving out whole tables, with their bytes otherwise untouched."""
    font = TTFont(source)
    writer = SFNTWriter(open(path, "wb"), len([t for t in font.reader.keys() if t not in drop]),
                        font.reader.sfntVersion)
    for tag in sorted(font.reader.keys()):
        if tag not in drop:
            writer[tag] = font.reader[tag]
    writer.close()


def build_variable(directory, scratch):
    """A variable face with weight and width axes, an "avar" map and metric variations."""
    masters = [("Thin", 100, 100, 400, 450), ("Regular", 400, 100, 500, 500), ("Black", 900, 100, 700, 550),
               ("Narrow", 400, 50, 300, 500), ("Wide", 400, 200, 800, 500)]
    doc = DesignSpaceDocument()
    for tag, name, lo, default, hi in (("wght", "Weight", 100, 400, 900), ("wdth", "Width", 50, 100, 200)):
        axis = AxisDescriptor()
        axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = tag, name, lo, default, hi
        if tag == "wght":
            axis.map = [(100, 100), (400, 400), (700, 800), (900, 900)]
        doc.addAxis(axis)
    for style, weight, width, advance, xheight in masters:
        glyphs = {".notdef": (500, (50, 0, 450, 700)), "space": (250, None), "a": (advance, (50, 0, advance - 50, 500))}
        path = os.path.join(scratch, "var-" + style + ".ttf")
        build_ttf(path, "LF Variable", style, glyphs, {0x20: "space", 0x61: "a"}, weight=weight,
                  os2={"sxHeight": xheight})
        source = SourceDescriptor()
        source.path = path
        source.location = {"Weight": weight if weight != 700 else 800, "Width": width}
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    font.save(os.path.join(directory, "LFVariable.ttf"))


def build_type1(path):
    """A minimal PostScript Type 1 font: Fontconfig lists it, the layout refuses it."""
    def charstring(program):
        cs = T1CharString(program=program)
        cs.compile()
        return eexec.encrypt(b"\0\0\0\0" + cs.bytecode, 4330)[0]
    notdef = charstring([0, 500, "hsbw", "endchar"])
    a = charstring([50, 500, "hsbw", 0, 0, "rmoveto", 0, 500, "rlineto", 400, 0, "rlineto", 0, -500, "rlineto",
                    "closepath", "endchar"])
    private = (b"dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
               b"/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues [] ND\n"
               b"/MinFeature{16 16} ND\n/password 5839 def\n/lenIV 4 def\n2 index /CharStrings 2 dict dup begin\n"
               b"/.notdef " + str(len(notdef)).encode() + b" RD " + notdef + b" ND\n"
               b"/a " + str(len(a)).encode() + b" RD " + a + b" ND\n"
               b"end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
               b"mark currentfile closefile\n")
    encrypted = eexec.encrypt(b"\0\0\0\0" + private, 55665)[0]
    clear = (b"%!PS-AdobeFont-1.0: LFTypeOne 001.000\n12 dict begin\n/FontInfo 4 dict dup begin\n"
             b"/FamilyName (LF Type One) readonly def\n/FullName (LF Type One) readonly def\n"
             b"/Weight (Regular) readonly def\nend readonly def\n/FontName /LFTypeOne def\n"
             b"/Encoding StandardEncoding def\n/PaintType 0 def\n/FontType 1 def\n"
             b"/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 500 700} readonly def\n"
             b"currentdict end\ncurrentfile eexec\n")
    hexed = encrypted.hex()
    lines = "\n".join(hexed[i:i + 64] for i in range(0, len(hexed), 64)).encode()
    with open(path, "wb") as out:
        out.write(clear + lines + b"\n" + (b"0" * 64 + b"\n") * 8 + b"cleartomark\n")


def build_bare_cff(path):
    """A bare CFF font (no OpenType wrapper), as some font folders hold."""
    fb = FontBuilder(UPEM, isTTF=False)
    fb.setupGlyphOrder([".notdef", "space", "a"])
    fb.setupCharacterMap({0x20: "space", 0x61: "a"})
    strings = {}
    for name, advance, box in ((".notdef", 500, (50, 0, 450, 700)), ("space", 250, None), ("a", 540, (40, 0, 500, 500))):
        pen = T2CharStringPen(advance, None)
        if box:
            pen.moveTo((box[0], box[1]))
            pen.lineTo((box[0], box[3]))
            pen.lineTo((box[2], box[3]))
            pen.lineTo((box[2], box[1]))
            pen.closePath()
        strings[name] = pen.getCharString()
    fb.setupCFF("LFBareCff", {"FamilyName": "LF Bare Cff", "FullName": "LF Bare Cff"}, strings, {})
    fb.setupHorizontalMetrics({".notdef": (500, 50), "space": (250, 0), "a": (540, 40)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LF Bare Cff", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    with open(path, "wb") as out:
        out.write(fb.font["CFF "].compile(fb.font))


def main():
    out = sys.argv[1]
    fonts = os.path.join(out, "fonts")
    loose = os.path.join(out, "loose")
    scratch = os.path.join(out, "scratch")
    for d in (fonts, loose, scratch):
        os.makedirs(d, exist_ok=True)

    latin = latin_glyphs()
    build_ttf(os.path.join(fonts, "LFTestSans-Regular.ttf"), "LF Test Sans", "Regular", latin, LATIN_CMAP,
              features=LATIN_FEATURES)
    build_ttf(os.path.join(fonts, "LFTestSans-Bold.ttf"), "LF Test Sans", "Bold", latin_glyphs(550, 650),
              LATIN_CMAP, weight=700, features=LATIN_FEATURES)
    build_ttf(os.path.join(fonts, "LFTestSans-Italic.ttf"), "LF Test Sans", "Italic", latin_glyphs(520, 620),
              LATIN_CMAP, italic=True, features=LATIN_FEATURES)

    small = dict(latin)
    small["a.sc"] = (450, (50, 0, 400, 450))
    build_ttf(os.path.join(fonts, "LFSmallCaps.ttf"), "LF Small Caps", "Regular", small, LATIN_CMAP,
              features="languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nfeature smcp { sub a by a.sc; } smcp;\n")

    plain = {n: v for n, v in latin.items() if n != "uni2010"}
    build_ttf(os.path.join(fonts, "LFNoHyphen.ttf"), "LF No Hyphen", "Regular", plain, LATIN_CMAP)

    # One face installed twice, once with more glyphs; and a pair with equal counts.
    few = {n: latin[n] for n in (".notdef", "space", "a", "b", "c")}
    more = dict(few, d=latin["d"], e=latin["e"])
    build_ttf(os.path.join(fonts, "LFTwin-A.ttf"), "LF Twin", "Regular", more, LATIN_CMAP)
    build_ttf(os.path.join(fonts, "LFTwin-B.ttf"), "LF Twin", "Regular", few, LATIN_CMAP)
    build_ttf(os.path.join(fonts, "LFTie-A.ttf"), "LF Tie", "Regular", dict(few, a=(510, (50, 0, 460, 500))), LATIN_CMAP)
    build_ttf(os.path.join(fonts, "LFTie-B.ttf"), "LF Tie", "Regular", dict(few, a=(520, (50, 0, 470, 500))), LATIN_CMAP)

    colour = {".notdef": (500, (50, 0, 450, 700)), "space": (250, None), "A": (600, (50, 0, 550, 700)),
              "heart": (800, (50, 0, 750, 700)), "heart.layer": (800, (60, 10, 740, 690))}
    build_ttf(os.path.join(fonts, "LFColour.ttf"), "LF Colour", "Regular", colour,
              {0x20: "space", 0x41: "A", 0x2764: "heart"}, colr={"heart": [("heart.layer", 0)]})

    build_variable(fonts, scratch)
    build_type1(os.path.join(fonts, "LFTypeOne.pfa"))
    build_bare_cff(os.path.join(fonts, "LFBareCff.cff"))

    # Faces for the metric rules, opened directly.
    base = os.path.join(scratch, "metrics-base.ttf")
    build_ttf(base, "LF Metrics", "Regular", {".notdef": (500, (50, 0, 450, 700)), "a": (500, (50, 0, 450, 500))},
              {0x61: "a"}, upem=2048)
    keep_tables(base, os.path.join(loose, "no-os2-no-hhea.ttf"), {"OS/2", "hhea"})
    small_upem = os.path.join(loose, "upem-8.ttf")
    build_ttf(small_upem, "LF Metrics", "Regular", {".notdef": (5, (0, 0, 4, 6))}, {}, upem=8)
    build_ttf(os.path.join(loose, "typo-metrics.ttf"), "LF Metrics", "Regular", latin, LATIN_CMAP,
              hhea=(1000, -400), os2={"sTypoAscender": 900, "sTypoDescender": -300, "fsSelection": 0x40 | 0x80})
    build_ttf(os.path.join(loose, "hhea-metrics.ttf"), "LF Metrics", "Regular", latin, LATIN_CMAP,
              hhea=(1000, -400), os2={"sTypoAscender": 900, "sTypoDescender": -300})
    build_ttf(os.path.join(loose, "win-metrics.ttf"), "LF Metrics", "Regular", latin, LATIN_CMAP, hhea=(0, 0),
              os2={"sTypoAscender": 0, "sTypoDescender": 0, "usWinAscent": 1100, "usWinDescent": 500})
    build_ttf(os.path.join(loose, "os2-v1.ttf"), "LF Metrics", "Regular", latin, LATIN_CMAP,
              os2={"version": 1, "ySubscriptYOffset": -300, "ySuperscriptYOffset": -100, "ySuperscriptYSize": 500,
                   "ySubscriptYSize": 600})
    # The same OS/2 values cut to the 78 bytes of version 1: what reads past them is absent.
    v1 = TTFont(os.path.join(loose, "os2-v1.ttf"))
    assert v1["OS/2"].version == 1


if __name__ == "__main__":
    main()
