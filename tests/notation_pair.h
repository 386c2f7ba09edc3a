#pragma once

#include "notation/typesetter.h"

#include <QString>

namespace kazumiru {

// A question and its answer typeset as notation lines, whatever the lines' classification would
// say: the tests' way to a panel's content.
inline DisplayValue notationPair(const QString &question, const QString &answer)
{
    DisplayValue display;
    std::u16string text = question.toStdU16String();
    typesetQuestion(display, text, LineKind::Notation);
    text = answer.toStdU16String();
    typesetAnswer(display, text, LineKind::Notation);
    return display;
}

} // namespace kazumiru
