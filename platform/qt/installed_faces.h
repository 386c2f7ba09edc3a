#pragma once

#include "check/face_coverage.h"

#include <QHash>
#include <QRawFont>
#include <QString>

#include <array>

namespace kazumiru::check {

// The faces the display panel's slots resolve their design names to on this machine.
// Needs a QGuiApplication (any platform, offscreen too).
class InstalledFaces : public FaceCoverage
{
public:
    InstalledFaces();
    bool canDraw(SlotFace face, char32_t c) const override;
    std::u16string familyName(SlotFace face) const override;
    bool isPrintable(char32_t c) const override;

private:
    struct Face
    {
        QRawFont font;
        QString family;
        mutable QHash<char32_t, bool> known;
    };
    const Face &face(SlotFace which) const;

    std::array<Face, 2> faces;
};

} // namespace kazumiru::check
