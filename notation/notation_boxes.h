#pragma once

#include "notation/typesetter.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

// What a line is as mathematics, read by the same pass that fills the panel's slots, so paper
// and screen never disagree on what a line holds: a textbook layout sets these boxes.
enum class MathKind {
    Number, // digits and decimal points as one word: "11", "2.5"
    Variable, // one letter
    Operator, // "+", "−", "×", "÷", "±"
    Relation, // "=", "<", ">", "≦", "≧"
    Punctuation, // ",", ":" shown as characters
    Open, // "(", "[", "{"
    Close, // ")", "]", "}"
    Text, // anything else: Japanese, symbols
    Space, // a blank the author typed
    Script, // an exponent: `first` its base (empty when nothing stood before it), `second` it
    Fraction, // `first` the numerator, `second` the denominator
    Root, // `first` the radicand; `large` when it stands over a whole fraction
    TextLine, // a plain line; "　" in it marks where the author breaks it
};

struct MathBox
{
    MathKind kind = MathKind::Text;
    std::u16string text; // the runs' characters as set: ASCII for digits, letters and brackets
    std::vector<MathBox> first;
    std::vector<MathBox> second;
    bool large = false;
    bool operator==(const MathBox &) const = default;
};

// Collects the boxes while the notation pass reads a line; the pass tells it what each
// character turned out to be.
class MathBoxBuilder
{
public:
    void character(char16_t c); // a main-line character: text, a bracket or "."
    void operatorSign(char16_t c); // "+", "-", "*" or "/"
    void raised(char16_t c, bool continues); // an exponent character; continues: same exponent
    void openRoot(); // a root over what follows until ":"
    void closeRoot();
    void largeRoot(); // the next fraction stands under the large sign
    // rootPos: the part's root "r" (1-based), 0 when it has none; under the large sign the
    // parts' roots are not read.
    void fraction(std::u16string_view numerator, std::size_t numRootPos,
                  std::u16string_view denominator, std::size_t denRootPos);
    std::vector<MathBox> take();

private:
    std::vector<MathBox> &current();
    std::vector<MathBox> m_boxes;
    bool m_rootOpen = false;
    bool m_largeRootNext = false;
};

// The boxes of a line as the question panel (questionSide) or the answer panel reads it; a
// plain line is one TextLine, trimmed as the panel trims it.
std::vector<MathBox> mathBoxes(ShownLine line, bool questionSide);

// A printed form of boxes for tests and tools: "11 + x^{2}", "frac{1|2}", "root{2}".
std::u16string printedBoxes(const std::vector<MathBox> &boxes);

} // namespace kazumiru
