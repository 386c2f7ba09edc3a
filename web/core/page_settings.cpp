// The page's remembered settings: the same value and the same text as the desktop's settings
// file (drill/settings.h), which the page keeps in the browser's storage. The page reads the
// text through parseSettings and writes it through settingsText; it parses nothing itself.
#include "drill/settings.h"
#include "notation/utf8.h"
#include "web/core/page_drill.h"
#include "web/core/page_json.h"

#include <emscripten.h>

#include <string>

using namespace kazumiru;

namespace {

// What the page sets before it asks for the text: the count box's and the paths' texts.
Settings written;
std::string output;

const char *flag(bool on)
{
    return on ? "true" : "false";
}

} // namespace

extern "C" {

// The settings the text last received holds, as JSON in UTF-8 at kzSettingsOutput:
// {"damaged":b,"rejected":n,"grade":i,"speed":i,"answers":b,"quiet":b,"count":"…",
// "answerTime":i,"endCard":b,"folder":"…","file":"…","printsAsTextbook":b,"textbookView":b}.
// Damaged or foreign text gives the defaults, as the desktop reads its file.
EMSCRIPTEN_KEEPALIVE std::size_t kzParseSettings()
{
    const SettingsRead read = parseSettings(toUtf8(web::receivedText()));
    const Settings &s = read.settings;
    std::u16string json;
    const auto add = [&json](std::u16string_view key, const std::string &value) {
        json += json.empty() ? u"{\"" : u",\"";
        json += key;
        json += u"\":";
        json.append(value.begin(), value.end()); // ASCII
    };
    const auto addText = [&json](std::u16string_view key, std::u16string_view text) {
        json += u",\"";
        json += key;
        json += u"\":";
        web::appendJsonText(json, text);
    };
    add(u"damaged", flag(read.damaged));
    add(u"rejected", std::to_string(read.rejected));
    add(u"grade", std::to_string(s.grade));
    add(u"speed", std::to_string(s.speed));
    add(u"answers", flag(s.answers));
    add(u"quiet", flag(s.quiet));
    addText(u"count", s.count);
    add(u"answerTime", std::to_string(s.answerTime));
    add(u"endCard", flag(s.endCard));
    addText(u"folder", s.folder);
    addText(u"file", s.file);
    add(u"printsAsTextbook", flag(s.printLayout == PrintLayout::Textbook));
    add(u"textbookView", flag(s.textbookView));
    json += u'}';
    output = toUtf8(json);
    return output.size();
}

// The text last received as one of the settings' texts: 0 the count, 1 the folder, 2 the file.
EMSCRIPTEN_KEEPALIVE void kzSettingText(int which)
{
    std::u16string *texts[] = {&written.count, &written.folder, &written.file};
    if (which >= 0 && which < 3)
        *texts[which] = web::receivedText();
}

// The settings' text for these choices and the texts set before, in UTF-8 at
// kzSettingsOutput; a value out of range is written as its default, as the desktop writes it.
EMSCRIPTEN_KEEPALIVE std::size_t kzSettingsText(int grade, int speed, int answers, int quiet,
                                                int answerTime, int endCard, int printsAsTextbook,
                                                int textbookView)
{
    written.grade = grade;
    written.speed = speed;
    written.answers = answers != 0;
    written.quiet = quiet != 0;
    written.answerTime = answerTime;
    written.endCard = endCard != 0;
    written.printLayout = printsAsTextbook != 0 ? PrintLayout::Textbook : PrintLayout::Panel;
    written.textbookView = textbookView != 0;
    output = settingsText(written);
    return output.size();
}

EMSCRIPTEN_KEEPALIVE const char *kzSettingsOutput()
{
    return output.data();
}

} // extern "C"
