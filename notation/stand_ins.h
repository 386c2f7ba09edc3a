#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

// A character beyond the basic plane ("𠮷", "🍎") is two UTF-16 units but one character, and
// takes one cell like any other. The typesetters count units, so such a text goes through them
// with each of these characters replaced by one stand-in: a private-use character the text
// does not hold. The stand-ins come back out of the slots as the characters they stand for.
class StandIns
{
public:
    explicit StandIns(std::u16string_view text);

    bool empty() const { return m_units.empty(); }
    // The text with its stand-ins; the text itself when it has nothing beyond the basic plane.
    std::u16string_view text() const { return m_units.empty() ? m_original : m_text; }
    // Puts the characters back for their stand-ins, from unit `from` of a slot on.
    void restore(std::u16string &slot, std::size_t from = 0) const;
    // How many units the restored form of these units takes.
    std::size_t restoredSize(std::u16string_view units) const;
    // Index in the original text of the character at `index` of text().
    std::size_t originalIndex(std::size_t index) const;

private:
    std::u16string_view m_original;
    std::u16string m_text;
    std::vector<char32_t> m_units; // by stand-in - first stand-in: the character, or 0
    std::vector<std::size_t> m_pairsAt; // indexes in text() of the stand-ins, ascending
};

} // namespace kazumiru
