/*
 * Turns a loaded problem file into JSON text, one object for each line pair. dumpPairs walks the
 * pairs, gets the values to display from showPair and hands each side to panelObject, which adds
 * the source line's text and kind. Pieces are only ever appended, so the order of the statements
 * is the order of the keys.
 */
#include "json_dump.h"

#include <string_view>

namespace kazumiru::check {

namespace {

// Hand-written so the keys keep their order; control characters and unpaired surrogates are
// escaped, everything else goes out as UTF-8.
QByteArray jsonString(std::u16string_view text)
{
    QString out = u"\""_qs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            out += u"\\\""_qs;
            continue;
        case u'\\':
            out += u"\\\\"_qs;
            continue;
        case u'\n':
            out += u"\\n"_qs;
            continue;
        case u'\r':
            out += u"\\r"_qs;
            continue;
        case u'\t':
            out += u"\\t"_qs;
            continue;
        default:
            break;
        }
        // The bound is checked before the next unit is read, so a high surrogate at the very end
        // counts as unpaired.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1]);
        if (pair) {
            out += QChar(c);
            out += QChar(text[++i]);
        } else if (c < 0x20 || QChar::isSurrogate(c)) {
            out += u"\\u"_qs + QString::number(c, 16).rightJustified(4, u'0');
        } else {
            out += QChar(c);
        }
    }
    out += u'"';
    return out.toUtf8();
}

QByteArray jsonString(const QString &text)
{
    return jsonString(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                          std::size_t(text.size())));
}

// Leaves the object open: the caller adds any further keys and the closing brace. The line counts
// from 1, the table's index from 0.
QByteArray panelObject(int line, const LoadedFile &loaded, const PanelValue &panel)
{
    const int index = line - 1;
    QByteArray out = "{\"line\":" + QByteArray::number(line);
    out += ",\"text\":" + jsonString(loaded.set.problem.lineAt(index));
    out += ",\"kind\":" + QByteArray::number(int(loaded.set.problem.kindAt(index)));
    out += ",\"face\":" + jsonString(faceName(panel.face));
    out += ",\"slots\":[";
    for (int slot = 0; slot < slotCount; ++slot) {
        if (slot > 0)
            out += ',';
        out += jsonString(panel.slots[std::size_t(slot)]);
    }
    out += ']';
    return out;
}

} // namespace

QByteArray dumpPairs(const QString &fileName, const LoadedFile &loaded)
{
    QByteArray out;
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        const DisplayValue display = showPair(loaded, pair);
        out += "{\"file\":" + jsonString(fileName) + ",\"pair\":" + QByteArray::number(pair);
        out += ",\"question\":" + panelObject(2 * pair + 1, loaded, display.question);
        out += ",\"rootSign\":{\"visible\":";
        out += display.rootSign.visible ? "true" : "false";
        // The first brace closes rootSign, the second the question object.
        out += ",\"left\":" + QByteArray::number(display.rootSign.left) + "}}";
        out += ",\"answer\":";
        if (loaded.hasAnswer(pair))
            out += panelObject(2 * pair + 2, loaded, display.answer) + '}';
        else
            out += "null";
        out += "}\n";
    }
    return out;
}

} // namespace kazumiru::check
