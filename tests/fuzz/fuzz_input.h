#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kazumiru::fuzz {

// Reads little-endian UTF-16 units from [data + from, data + size); a lone last byte is
// dropped. Stops after a unit equal to stop (not kept) when stop is given.
inline std::u16string readUnits(const std::uint8_t *data, std::size_t size, std::size_t &from,
                                int stop = -1)
{
    std::u16string units;
    while (from + 1 < size) {
        const auto unit = static_cast<char16_t>(data[from] | (data[from + 1] << 8));
        from += 2;
        if (stop >= 0 && unit == static_cast<char16_t>(stop))
            break;
        units += unit;
    }
    if (from + 1 == size)
        ++from;
    return units;
}

} // namespace kazumiru::fuzz
