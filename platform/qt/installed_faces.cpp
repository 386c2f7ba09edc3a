#include "platform/qt/installed_faces.h"

#include "platform/qt/fonts.h"

#include <QFontInfo>
#include <QPainterPath>

namespace kazumiru::check {

namespace {

constexpr double slotPoints = 48; // the design size of the main slots

} // namespace

InstalledFaces::InstalledFaces()
{
    installFontSubstitutes();
    for (SlotFace which : {SlotFace::Gyosho, SlotFace::Mincho}) {
        const QString name = QString::fromStdU16String(std::u16string(faceName(which)));
        const QFont font = designFont(name, slotPoints);
        faces[std::size_t(which)].font = QRawFont::fromFont(font);
        faces[std::size_t(which)].family = QFontInfo(font).family();
    }
}

const InstalledFaces::Face &InstalledFaces::face(SlotFace which) const
{
    return faces[std::size_t(which)];
}

bool InstalledFaces::canDraw(SlotFace which, char32_t c) const
{
    const Face &f = face(which);
    const auto cached = f.known.constFind(c);
    if (cached != f.known.constEnd())
        return *cached;
    // A face may map a character to an empty glyph (the brush face does so for "²"), which
    // draws as nothing just like a missing one.
    const QList<quint32> glyphs = f.font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    const bool drawn = glyphs.size() == 1 && glyphs.front() != 0
        && !f.font.pathForGlyph(glyphs.front()).isEmpty();
    f.known.insert(c, drawn);
    return drawn;
}

std::u16string InstalledFaces::familyName(SlotFace which) const
{
    return face(which).family.toStdU16String();
}

bool InstalledFaces::isPrintable(char32_t c) const
{
    return QChar::isPrint(c);
}

} // namespace kazumiru::check
