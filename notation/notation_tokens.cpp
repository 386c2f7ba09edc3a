#include "notation_tokens.h"

#include "fraction.h"

namespace kazumiru {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

class Tokenizer
{
public:
    Tokenizer(std::u16string_view text, bool questionSide)
        : m_text(text), m_questionSide(questionSide), m_fractions(text)
    {
    }

    std::vector<NotationToken> run();

private:
    char16_t at(std::size_t index) const { return index < m_text.size() ? m_text[index] : 0; }
    void add(std::size_t index, TokenKind kind) { m_tokens.push_back({index, kind}); }
    void ordinary(std::size_t index);
    bool fraction(std::size_t &index);
    void partRoot(std::size_t partStart, std::size_t partLength, std::size_t rootPos);

    std::u16string_view m_text;
    bool m_questionSide;
    FractionFinder m_fractions;
    std::vector<NotationToken> m_tokens;
    bool m_exponentOpen = false;
    bool m_overlineOpen = false;
    bool m_underRoot = false; // an "r" before "[" put the large sign over the next fraction
};

// Follows the typesetters' character loop: the first rule that matches a character wins.
std::vector<NotationToken> Tokenizer::run()
{
    for (std::size_t index = 0; index < m_text.size(); ++index) {
        const char16_t c = m_text[index];
        switch (c) {
        case u'^':
            m_exponentOpen = true;
            add(index, TokenKind::Exponent);
            break;
        case u'[':
            if (!fraction(index))
                ordinary(index);
            break;
        case u'r':
            add(index, TokenKind::Root);
            if (m_questionSide && at(index + 1) == u'[' && m_fractions.find(index + 1).wellFormed())
                m_underRoot = true;
            else
                m_overlineOpen = true;
            break;
        case u':':
            if (m_overlineOpen)
                add(index, TokenKind::Root);
            m_overlineOpen = false;
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
            m_exponentOpen = false;
            break;
        case u']':
        case u'(':
        case u')':
        case u'.':
            break;
        default:
            ordinary(index);
            break;
        }
    }
    return std::move(m_tokens);
}

void Tokenizer::ordinary(std::size_t index)
{
    if (m_text[index] == u'&')
        add(index, TokenKind::Mark);
    if (!m_exponentOpen)
        return;
    if (m_text[index] != u'&')
        add(index, TokenKind::Exponent);
    m_exponentOpen = isDigit(at(index + 1));
}

bool Tokenizer::fraction(std::size_t &index)
{
    const FractionSpan span = m_fractions.find(index);
    if (!span.wellFormed())
        return false;
    const std::size_t slash = index + span.slashOffset - 1;
    const std::size_t close = index + span.closeOffset - 1;
    add(index, TokenKind::Fraction);
    if (!m_underRoot) {
        const FractionParts parts = fractionParts(m_text, index, span);
        partRoot(index + 1, parts.numerator.size(), parts.numRootPos);
        add(slash, TokenKind::Fraction);
        partRoot(slash + 1, parts.denominator.size(), parts.denRootPos);
    } else {
        add(slash, TokenKind::Fraction);
    }
    m_underRoot = false;
    add(close, TokenKind::Fraction);
    index = close;
    return true;
}

// A part's root: its sign, and the part's last character, which closes it and is not shown.
void Tokenizer::partRoot(std::size_t partStart, std::size_t partLength, std::size_t rootPos)
{
    if (rootPos == 0 || rootPos >= partLength)
        return;
    add(partStart + rootPos - 1, TokenKind::Root);
    add(partStart + partLength - 1, TokenKind::Root);
}

} // namespace

std::vector<NotationToken> notationTokens(std::u16string_view line, bool questionSide)
{
    return Tokenizer(line, questionSide).run();
}

} // namespace kazumiru
