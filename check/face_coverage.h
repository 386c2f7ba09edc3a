#pragma once

#include "typesetter.h"

#include <QString>

namespace kazumiru::check {

// What the panel's slot faces can draw. The check asks it about every character a line
// shows; a check given none leaves the faces out, so it runs without a font database.
class FaceCoverage
{
public:
    virtual ~FaceCoverage() = default;
    virtual bool canDraw(SlotFace face, char32_t c) const = 0;
    // The installed family the face resolves to, as the author can look it up.
    virtual QString familyName(SlotFace face) const = 0;
};

} // namespace kazumiru::check
