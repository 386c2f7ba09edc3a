#include "platform/qt/readable_faces.h"

#include <QChar>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kazumiru {

namespace {

template<typename T, void (*destroy)(T *)> struct HbDestroy
{
    void operator()(T *p) const { destroy(p); }
};
template<typename T, void (*destroy)(T *)> using Hb = std::unique_ptr<T, HbDestroy<T, destroy>>;
using Blob = Hb<hb_blob_t, hb_blob_destroy>;
using Face = Hb<hb_face_t, hb_face_destroy>;
using Font = Hb<hb_font_t, hb_font_destroy>;
using Set = Hb<hb_set_t, hb_set_destroy>;
using SubsetInput = Hb<hb_subset_input_t, hb_subset_input_destroy>;

constexpr hb_tag_t cmapTag = HB_TAG('c', 'm', 'a', 'p');

bool ideograph(char32_t c)
{
    // The radicals are Han too, but symbols, not letters.
    return QChar::script(c) == QChar::Script_Han && QChar::category(c) == QChar::Letter_Other;
}

// Lower code points sharing a glyph with the punctuation Japanese text types: ʻ ʼ for ‘ ’, the
// combining overline and long stroke for ‾ and —, the em space for "　", the figure dash for –,
// the deprecated angle brackets for 〈 〉.
constexpr std::array<char32_t, 8> lowerTwins {0x02BB, 0x02BC, 0x0305, 0x0336,
                                              0x2003, 0x2012, 0x2329, 0x232A};

// The face's character map without its look-alikes, as HarfBuzz's subsetter writes it with
// every glyph where it was; null when there is nothing to leave out.
Blob readableCharacterMap(const uchar *font, qsizetype size)
{
    const Blob blob(hb_blob_create(reinterpret_cast<const char *>(font), unsigned(size),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const Face face(hb_face_create(blob.get(), 0));
    const Font hbFont(hb_font_create(face.get()));
    const Set unicodes(hb_set_create());
    hb_face_collect_unicodes(face.get(), unicodes.get());

    std::vector<std::pair<hb_codepoint_t, char32_t>> mapped; // glyph, code point
    mapped.reserve(hb_set_get_population(unicodes.get()));
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(unicodes.get(), &c);) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(hbFont.get(), c, &glyph))
            mapped.emplace_back(glyph, char32_t(c));
    }
    std::sort(mapped.begin(), mapped.end());
    bool leftOut = false;
    for (auto run = mapped.begin(); run != mapped.end();) {
        const auto end
            = std::find_if(run, mapped.end(), [&](const auto &m) { return m.first != run->first; });
        for (auto c = run; c != end; ++c) {
            if (std::any_of(c + 1, end,
                            [&](const auto &m) { return leftOutOfCopy(c->second, m.second); })) {
                hb_set_del(unicodes.get(), c->second);
                leftOut = true;
            }
        }
        run = end;
    }
    if (!leftOut)
        return nullptr;

    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        return nullptr;
    hb_set_union(hb_subset_input_unicode_set(input.get()), unicodes.get());
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // Only the map is written anew; the rest of the face stays as installed, and leaving its
    // tables out of the subset spares the subsetter closing over its layout tables.
    hb_set_t *dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    hb_set_clear(dropped);
    unsigned count = hb_face_get_table_tags(face.get(), 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(count);
    hb_face_get_table_tags(face.get(), 0, &count, tags.data());
    for (const hb_tag_t tag : tags)
        if (tag != cmapTag)
            hb_set_add(dropped, tag);
    const Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return nullptr;
    Blob map(hb_face_reference_table(subset.get(), cmapTag));
    return hb_blob_get_length(map.get()) > 0 ? std::move(map) : nullptr;
}

quint32 tableChecksum(const char *table, unsigned length)
{
    quint32 sum = 0;
    for (unsigned at = 0; at < length; at += 4) {
        std::array<uchar, 4> word {};
        std::memcpy(word.data(), table + at, std::min(4U, length - at));
        sum += qFromBigEndian<quint32>(word.data());
    }
    return sum;
}

} // namespace

bool leftOutOfCopy(char32_t c, char32_t sharesGlyphWith)
{
    if (sharesGlyphWith <= c)
        return false;
    if (ideograph(sharesGlyphWith) && !ideograph(c))
        return true;
    return std::find(lowerTwins.begin(), lowerTwins.end(), c) != lowerTwins.end();
}

QByteArray readableCopy(uchar *font, qsizetype size)
{
    // The table directory: numTables at 4, then records of tag, checksum, offset and length.
    if (size < 12)
        return {};
    const qsizetype tables = qFromBigEndian<quint16>(font + 4);
    if (12 + 16 * tables > size)
        return {};
    qsizetype record = -1;
    for (qsizetype i = 0; i < tables; ++i)
        if (qFromBigEndian<quint32>(font + 12 + 16 * i) == cmapTag)
            record = 12 + 16 * i;
    if (record < 0)
        return {};
    const Blob map = readableCharacterMap(font, size);
    if (!map)
        return {};
    unsigned length = 0;
    const char *table = hb_blob_get_data(map.get(), &length);
    const quint32 oldOffset = qFromBigEndian<quint32>(font + record + 8);
    const quint32 oldLength = qFromBigEndian<quint32>(font + record + 12);

    QByteArray copy;
    uchar *bytes = font;
    quint32 offset = oldOffset;
    if (length <= oldLength && qsizetype(oldOffset) + qsizetype(oldLength) <= size) {
        std::memcpy(font + oldOffset, table, length);
        std::memset(font + oldOffset + length, 0, oldLength - length);
        copy = QByteArray::fromRawData(reinterpret_cast<const char *>(font), size);
    } else {
        copy = QByteArray(reinterpret_cast<const char *>(font), size);
        copy.append(QByteArray((4 - size % 4) % 4, '\0'));
        offset = quint32(copy.size());
        copy.append(table, length);
        bytes = reinterpret_cast<uchar *>(copy.data());
    }
    qToBigEndian<quint32>(tableChecksum(table, length), bytes + record + 4);
    qToBigEndian<quint32>(offset, bytes + record + 8);
    qToBigEndian<quint32>(length, bytes + record + 12);
    return copy;
}

void installReadableFaces(const QString &family)
{
    // The faces that draw look-alikes with an ideograph's glyph, as Debian installs them.
    static const struct
    {
        QString family;
        QStringList files;
    } needing[] {
        {u"Klee One"_qs,
         {u"fonts/truetype/klee/KleeOne-Regular.ttf"_qs,
          u"fonts/truetype/klee/KleeOne-SemiBold.ttf"_qs}},
    };
    // The font database draws from the mapped files for the program's life.
    static std::vector<std::unique_ptr<QFile>> mapped;
    static QStringList done;
    for (const auto &faces : needing) {
        if (faces.family.compare(family, Qt::CaseInsensitive) != 0 || done.contains(faces.family))
            continue;
        done.append(faces.family);
        for (const QString &name : faces.files) {
            auto file = std::make_unique<QFile>(
                QStandardPaths::locate(QStandardPaths::GenericDataLocation, name));
            if (file->fileName().isEmpty() || !file->open(QIODevice::ReadOnly))
                continue;
            // Private: the new map is written over the mapping, never into the file.
            uchar *bytes = file->map(0, file->size(), QFileDevice::MapPrivateOption);
            if (!bytes)
                continue;
            const QByteArray copy = readableCopy(bytes, file->size());
            if (!copy.isEmpty() && QFontDatabase::addApplicationFontFromData(copy) >= 0)
                mapped.push_back(std::move(file));
        }
    }
}

} // namespace kazumiru
