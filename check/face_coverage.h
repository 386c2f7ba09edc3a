#pragma once

#include "notation/typesetter.h"

#include <string>

namespace kazumiru::check {

// What the panel's slot faces can draw. The check asks it about every character a line
// shows; a check given none leaves the faces out, so it runs without a font database.
class FaceCoverage
{
public:
    virtual ~FaceCoverage() = default;
    virtual bool canDraw(SlotFace face, char32_t c) const = 0;
    // The installed family the face resolves to, as the author can look it up.
    virtual std::u16string familyName(SlotFace face) const = 0;
    // Whether the character is assigned and no control, in the platform's character database:
    // a finding shows such a character beside its code, any other by its code alone.
    virtual bool isPrintable(char32_t c) const = 0;
};

} // namespace kazumiru::check
