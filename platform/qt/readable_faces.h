#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A PDF's text says which characters a glyph stands for by the face's character map read
// backwards, and Qt's PDF writer takes each glyph's lowest code point. A face that draws the
// Kangxi radical ⼩ U+2F29 with the glyph of 小 U+5C0F (Klee One does so for 264 kanji, 一 人 大
// 子 長 among them) thus makes a sheet's 小学 read back as ⼩学, and a teacher's search, a copy or
// a screen reader finds nothing. So such a face is drawn from a copy of it whose character map
// leaves those look-alikes out: the same glyphs, each read back as the character text means.
namespace kazumiru {

// Whether a face's code point is a look-alike left out of its copy: not an ideograph and sharing
// its glyph with a higher ideograph, or a lower twin of punctuation Japanese text types (the
// combining overlay U+0336 drawn as the dash "—", the em space U+2003 as "　").
bool leftOutOfCopy(char32_t c, char32_t sharesGlyphWith);

// The face in `font` (the writable bytes of an sfnt file, such as a private mapping of it) with
// a character map without the look-alikes: written over the old map where it fits, so the
// copy costs no copy of the glyphs, else a copy with the new map after them. Empty when the
// face has no look-alikes or is not one HarfBuzz can read.
QByteArray readableCopy(uchar *font, qsizetype size);

// Registers, once, readable copies of the installed faces of `family` that need one, under the
// faces' own family name, so every QFont asking for the family draws with the copy (a character
// only the copy lacks, such as the radical itself, falls back to another face as Qt does for
// any face). Nothing when the family is not one that needs it or is not installed.
void installReadableFaces(const QString &family);

} // namespace kazumiru
