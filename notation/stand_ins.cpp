#include "notation/stand_ins.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kazumiru {

namespace {

// The private use area of the basic plane: never narrow, never notation, one cell wide.
constexpr char16_t firstStandIn = 0xE000;
constexpr char16_t lastStandIn = 0xF8FF;

bool isHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isStandInRange(char16_t c)
{
    return c >= firstStandIn && c <= lastStandIn;
}

} // namespace

StandIns::StandIns(std::u16string_view text) : m_original(text)
{
    auto pairAt = [&text](std::size_t i) {
        return isHigh(text[i]) && i + 1 < text.size() && isLow(text[i + 1]);
    };
    bool any = false;
    for (std::size_t i = 0; i < text.size() && !any; ++i)
        any = pairAt(i);
    if (!any)
        return;

    std::vector<bool> taken(lastStandIn - firstStandIn + 1, false);
    for (char16_t c : text) {
        if (isStandInRange(c))
            taken[c - firstStandIn] = true;
    }
    // Zero marks a unit that stands for nothing; real entries start at 0x10000.
    m_units.assign(taken.size(), 0);
    std::map<char32_t, std::size_t> assigned;
    std::size_t next = 0;
    m_text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!pairAt(i)) {
            m_text += text[i];
            continue;
        }
        // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        const char32_t character
            = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        // The same character gets the same stand-in, so the passes see equal characters equal.
        std::size_t standIn = 0;
        if (const auto known = assigned.find(character); known != assigned.end()) {
            standIn = known->second;
        } else {
            while (next < taken.size() && taken[next])
                ++next;
            if (next == taken.size()) {
                // More distinct characters than stand-ins: the rest go through as two units.
                m_text += text[i];
                // Only the high half is copied here; the next round copies the low half, which
                // starts no pair.
                continue;
            }
            standIn = next++;
            m_units[standIn] = character;
            assigned.emplace(character, standIn);
        }
        // Recorded before the unit is appended, so positions index m_text and ascend, as the
        // binary search in originalIndex requires.
        m_pairsAt.push_back(m_text.size());
        m_text += char16_t(firstStandIn + standIn);
        ++i;
    }
}

void StandIns::restore(std::u16string &slot, std::size_t from) const
{
    if (m_units.empty() || from >= slot.size())
        return;
    std::u16string out(slot, 0, from);
    for (std::size_t i = from; i < slot.size(); ++i) {
        const char16_t c = slot[i];
        const char32_t character = isStandInRange(c) ? m_units[c - firstStandIn] : 0;
        if (character == 0) {
            out += c;
            continue;
        }
        out += char16_t(0xD800 + ((character - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((character - 0x10000) & 0x3FF));
    }
    slot = std::move(out);
}

std::size_t StandIns::restoredSize(std::u16string_view units) const
{
    std::size_t size = units.size();
    if (m_units.empty())
        return size;
    for (char16_t c : units)
        size += isStandInRange(c) && m_units[c - firstStandIn] != 0 ? 1 : 0;
    return size;
}

std::size_t StandIns::originalIndex(std::size_t index) const
{
    // Counts the swaps strictly before index, each one unit longer in the original: with a pair
    // between "a" and "b", index 1 stays 1 and index 2 becomes 3.
    const auto before = std::lower_bound(m_pairsAt.begin(), m_pairsAt.end(), index);
    return index + std::size_t(before - m_pairsAt.begin());
}

} // namespace kazumiru
