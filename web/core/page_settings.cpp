// The page's remembered settings: the same value and the same text as the desktop's settings
// file (drill/settings.h), which the page keeps in the browser's storage. The page reads the
// text through parseSettings and writes it through settingsText; it parses nothing itself.
#include "drill/settings.h"
#include "notation/utf8.h"
#include "web/core/page_drill.h"

#include <emscripten.h>

#include <string>

using namespace kazumiru;

namespace {

// What the page sets before it asks for the text: the count box's and the paths' texts.
Settings written;
std::string output;

void appendJson(std::string &out, std::u16string_view text)
{
    out += '"';
    for (const char c : toUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 15];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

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
    output = std::string("{\"damaged\":") + flag(read.damaged);
    output += ",\"rejected\":" + std::to_string(read.rejected);
    output += ",\"grade\":" + std::to_string(s.grade);
    output += ",\"speed\":" + std::to_string(s.speed);
    output += std::string(",\"answers\":") + flag(s.answers);
    output += std::string(",\"quiet\":") + flag(s.quiet);
    output += ",\"count\":";
    appendJson(output, s.count);
    output += ",\"answerTime\":" + std::to_string(s.answerTime);
    output += std::string(",\"endCard\":") + flag(s.endCard);
    output += ",\"folder\":";
    appendJson(output, s.folder);
    output += ",\"file\":";
    appendJson(output, s.file);
    output += std::string(",\"printsAsTextbook\":") + flag(s.printLayout == PrintLayout::Textbook);
    output += std::string(",\"textbookView\":") + flag(s.textbookView);
    output += '}';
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
