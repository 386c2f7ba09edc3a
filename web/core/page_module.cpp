// The page's module: the window's design, the typesetters' dump and the panel's drawing, for
// the page's scripts (web/shell/core.js). Text comes in as UTF-16 units in the room kzText
// makes: a prepared file, its name and then its lines as the load keeps them, each ended by a
// line feed. Answers go out in kzOutput, UTF-8 (the dump) or UTF-16 (the design).
#include "check/json_dump.h"
#include "layout/control_table.h"
#include "notation/notation_boxes.h"
#include "notation/panel_geometry.h"
#include "notation/panel_number.h"
#include "render/design_faces.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"
#include "render/textbook_panel.h"
#include "web/core/canvas_2d.h"
#include "web/core/page_json.h"
#include "web/core/web_faces.h"

#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kazumiru;

namespace {

std::u16string input;
std::string output;
std::u16string wideOutput;

check::PreparedFile prepared()
{
    return check::readPreparedFile(input);
}

void appendJson(std::u16string &out, const char *text)
{
    web::appendJsonText(out, std::u16string(text, text + std::char_traits<char>::length(text)));
}

void appendNumber(std::u16string &out, double value)
{
    // Sizes in points are quarter points at the finest: three decimals tell them all.
    std::string text = std::to_string(std::lround(value * 1000));
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    text.insert(text.size() - 3, ".");
    out.append(text.begin(), text.end());
}

void appendRgb(std::u16string &out, Rgb rgb)
{
    if (!rgb.isSet()) {
        out += u"null";
        return;
    }
    const std::string text = "[" + std::to_string(rgb.r) + "," + std::to_string(rgb.g) + ","
        + std::to_string(rgb.b) + "]";
    out.append(text.begin(), text.end());
}

const char *kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return "label";
    case ControlKind::CheckBox:
        return "checkBox";
    case ControlKind::ComboBox:
        return "comboBox";
    case ControlKind::GroupBox:
        return "groupBox";
    case ControlKind::PushButton:
        return "pushButton";
    case ControlKind::OptionButton:
        return "optionButton";
    case ControlKind::DisplayPanel:
        return "displayPanel";
    case ControlKind::FileList:
        return "fileList";
    }
    return "";
}

const char *parentName(Parent parent)
{
    switch (parent) {
    case Parent::Window:
        return "Form1";
    case Parent::SpeedFrame:
        return "Frame1";
    case Parent::Panel:
        return "Picture1";
    }
    return "";
}

std::u16string_view designFace(kazumiru::Face face)
{
    switch (face) {
    case kazumiru::Face::Platform:
        return {};
    case kazumiru::Face::PGothic:
        return faces::pGothic;
    case kazumiru::Face::PMincho:
        return faces::pMincho;
    }
    return {};
}

void appendInts(std::u16string &out, std::initializer_list<int> values)
{
    std::string text = "[";
    for (const int v : values)
        text += (text.size() > 1 ? "," : "") + std::to_string(v);
    text += "]";
    out.append(text.begin(), text.end());
}

std::u16string designJson()
{
    std::u16string out = u"{\"controls\":[";
    bool first = true;
    for (const ControlDesign &d : controlTable()) {
        out += first ? u"{" : u",{";
        first = false;
        out += u"\"name\":";
        appendJson(out, d.name);
        out += u",\"kind\":";
        appendJson(out, kindName(d.kind));
        out += u",\"parent\":";
        appendJson(out, parentName(d.parent));
        out += u",\"caption\":";
        if (d.caption)
            web::appendJsonText(out, std::u16string_view(d.caption));
        else
            out += u"null";
        out += u",\"twips\":";
        appendInts(out, {d.twips.left, d.twips.top, d.twips.width, d.twips.height});
        out += u",\"background\":";
        appendRgb(out, d.background);
        out += u",\"text\":";
        appendRgb(out, d.text);
        const std::u16string_view face = designFace(d.face);
        out += u",\"face\":";
        if (face.empty())
            out += u"null";
        else
            web::appendJsonText(out, face);
        out += u",\"points\":";
        appendNumber(out, d.points);
        out += u",\"italic\":";
        out += d.has(Italic) ? u"true" : u"false";
        out += u",\"followsText\":";
        out += d.has(FollowsText) ? u"true" : u"false";
        out += u",\"initiallyOn\":";
        out += d.has(InitiallyOn) ? u"true" : u"false";
        out += u",\"centred\":";
        out += d.has(Centred) ? u"true" : u"false";
        out += u",\"anchor\":";
        appendInts(out,
                   {d.anchor.topFromBottom, d.anchor.leftFromRight, d.anchor.widthFromRight,
                    d.anchor.heightFromBottom});
        out += u'}';
    }
    out += u"],\"countChoices\":[";
    for (std::size_t i = 0; i < countChoices.size(); ++i) {
        if (i > 0)
            out += u',';
        web::appendJsonText(out, std::u16string_view(countChoices[i]));
    }
    out += u"],\"faces\":{";
    first = true;
    for (const std::u16string_view face :
         {faces::pGothic, faces::pMincho, faces::mincho, faces::gyosho}) {
        if (!first)
            out += u',';
        first = false;
        web::appendJsonText(out, face);
        out += u':';
        web::appendJsonText(out, web::cssFamilies(face));
    }
    out += u"},\"panel\":";
    appendInts(out, {geometry::panelWidth, geometry::panelHeight});
    out += u",\"client\":";
    appendInts(out, {geometry::designClientWidth, geometry::designClientHeight});
    out += u",\"twipsPerPixel\":";
    appendInts(out, {geometry::twipsPerPixel});
    out += u'}';
    return out;
}

enum DrawFlags : unsigned {
    QuestionSide = 1,
    AnswerSide = 2,
    AnswerBlue = 4,
    NumberHeader = 8,
    CountHeader = 16,
    Textbook = 32, // the sides set as a textbook, as 教科書体で表示 shows them
};

} // namespace

extern "C" {

// Room for a prepared file of this many UTF-16 units.
EMSCRIPTEN_KEEPALIVE char16_t *kzText(std::size_t units)
{
    input.assign(units, u'\0');
    return input.data();
}

// What kazumiru-check --dump writes for the prepared file; the bytes wait at kzOutput.
EMSCRIPTEN_KEEPALIVE std::size_t kzDump()
{
    const check::PreparedFile p = prepared();
    output = check::dumpPairs(p.name, p.lines);
    return output.size();
}

EMSCRIPTEN_KEEPALIVE const char *kzOutput()
{
    return output.data();
}

// The window's design as JSON in UTF-16 units, waiting at kzWideOutput: the controls as the
// window creates them, the count box's list, each design face's CSS families, the panel's and
// the window's design sizes.
EMSCRIPTEN_KEEPALIVE std::size_t kzDesign()
{
    wideOutput = designJson();
    return wideOutput.size();
}

EMSCRIPTEN_KEEPALIVE const char16_t *kzWideOutput()
{
    return wideOutput.data();
}

// The lines of the prepared file.
EMSCRIPTEN_KEEPALIVE int kzLineCount()
{
    return int(prepared().lines.size());
}

// The problem count the load prints for the prepared file: its pairs after the title pair.
EMSCRIPTEN_KEEPALIVE double kzProblemCount()
{
    return std::floor(double(prepared().lines.size()) / 2) - 1;
}

// Draws pair `pair` of the prepared file (0: the title pair) on Module.kzContext as a panel of
// width x height pixels shows it, at the pixel ratio; flags say which sides, whether the
// answer is blue, which headers are printed and whether the sides are set as a textbook. False
// when the file has no such pair.
EMSCRIPTEN_KEEPALIVE int kzDrawPair(int pair, unsigned flags, double number, double total,
                                    int width, int height, double ratio)
{
    const check::PreparedFile p = prepared();
    const std::size_t question = 2 * std::size_t(pair);
    if (pair < 0 || question >= p.lines.size() || width <= 0 || height <= 0 || !(ratio > 0))
        return 0;
    std::optional<ShownLine> answer;
    if (question + 1 < p.lines.size())
        answer = classifyLine(p.lines[question + 1]);
    const ShownLine shownQuestion = classifyLine(p.lines[question]);
    const DisplayValue display = typesetPair(shownQuestion, answer);

    render::PanelScene scene {display,
                              (flags & QuestionSide) != 0,
                              display.rootSign.visible,
                              (flags & AnswerSide) != 0,
                              (flags & AnswerBlue) != 0,
                              {}};
    if (flags & NumberHeader)
        scene.header.push_back({u"No." + panelNumber(number), 55, 50, 5});
    if (flags & CountHeader)
        scene.header.push_back(
            {u"全" + panelNumber(total) + u"問", 25, width - geometry::countHeaderFromRight, 35});
    web::Canvas2d canvas(ratio);
    const render::PanelLayout layout = render::panelLayout(render::PixelSize {width, height});
    if (flags & Textbook) {
        render::TextbookLines lines;
        lines.question = mathBoxes(shownQuestion, true);
        if (answer)
            lines.answer = mathBoxes(*answer, false);
        render::paintTextbookScene(canvas, scene, layout, lines);
    } else {
        render::paintScene(canvas, scene, layout, {});
    }
    return 1;
}

// After the page's fonts change: what was measured in the faces before is measured again.
EMSCRIPTEN_KEEPALIVE void kzForgetMetrics()
{
    web::Canvas2dMetrics::forget();
}

} // extern "C"
