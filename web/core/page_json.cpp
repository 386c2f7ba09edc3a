/*
 * Appends text to the caller's buffer as a quoted JSON string, unit by unit, so surrogate pairs
 * pass through unchanged.
 */
#include "web/core/page_json.h"

using namespace kazumiru;

void web::appendJsonText(std::u16string &out, std::u16string_view text)
{
    out += u'"';
    for (const char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c < 0x20) {
            const char hex[] = "0123456789abcdef";
            out += u"\\u00";
            out += char16_t(hex[c >> 4]);
            out += char16_t(hex[c & 15]);
        } else {
            out += c;
        }
    }
    out += u'"';
}
