// Worksheets and the file check for the page (web/shell/sheets.js): the loaded set laid out on
// paper by the core's sheet layout, each problem's panel drawn by the core at print
// resolution, and the core's check of the loaded file. The page only puts the places it is
// given on paper and prints them through the browser.
#include "check/file_check.h"
#include "check/loaded_check.h"
#include "drill/choices.h"
#include "drill/run_random.h"
#include "notation/notation_boxes.h"
#include "render/design_faces.h"
#include "render/panel_paint.h"
#include "web/core/canvas_2d.h"
#include "web/core/page_drill.h"
#include "web/core/page_json.h"
#include "web/core/web_faces.h"
#include "worksheet/panel_area.h"
#include "worksheet/sheet_choice.h"
#include "worksheet/sheet_layout.h"
#include "worksheet/textbook_area.h"

#include <emscripten.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace kazumiru;
using namespace kazumiru::worksheet;

namespace {

std::u16string answer;
// The problems of the sheet last laid out, as the two panels show them, and as boxes for a
// sheet set as a textbook, in its one Japanese face.
std::vector<DisplayValue> sheetProblems;
struct TextbookSides
{
    std::vector<MathBox> question;
    std::vector<MathBox> answer;
};
std::vector<TextbookSides> sheetBoxes;
std::u16string sheetJapanese;

// Paper shows a glyph's outline, not the screen's pixels: ink is measured on a raster this many
// times finer than the panel's.
constexpr double paperInkRatio = 4;

// One side of a problem of the sheet last laid out, set as a textbook.
worksheet::TextbookSide textbookSide(std::size_t problem, PanelSide side, double wrapWidth)
{
    const web::Canvas2dMetrics metrics(paperInkRatio);
    const TextbookSides &sides = sheetBoxes[problem];
    return worksheet::textbookSide(side == PanelSide::Question ? sides.question : sides.answer,
                                   metrics, wrapWidth, sheetJapanese);
}

// A file in the 小学 grade folder (the page's paths are "folder/name"): its textbook sheet is set
// in the shapes of the handwriting pupils learn.
bool inPrimarySchoolFolder(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string_view::npos)
        return false;
    const std::u16string_view folder = path.substr(0, slash);
    const std::size_t before = folder.find_last_of(u"/\\");
    return (before == std::u16string_view::npos ? folder : folder.substr(before + 1))
        == gradeFolderName(0);
}

void text(std::u16string_view s)
{
    web::appendJsonText(answer, s);
}

void raw(std::string_view s)
{
    answer.append(s.begin(), s.end());
}

// Points to a thousandth, which is finer than any printer draws.
void number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    raw(buffer);
}

void key(std::string_view name)
{
    if (!answer.empty() && answer.back() != u'{' && answer.back() != u'[')
        answer += u',';
    answer += u'"';
    raw(name);
    raw("\":");
}

void numbers(std::initializer_list<double> values)
{
    answer += u'[';
    bool first = true;
    for (const double v : values) {
        if (!first)
            answer += u',';
        first = false;
        number(v);
    }
    answer += u']';
}

void textPlace(std::string_view name, const TextPlace &place)
{
    key(name);
    answer += u'{';
    key("at");
    numbers({place.baseline.x, place.baseline.y});
    key("size");
    number(place.size);
    key("bold");
    raw(place.bold ? "true" : "false");
    key("maxWidth");
    number(place.maxWidth);
    answer += u'}';
}

void rulePlace(std::string_view name, const RulePlace &rule)
{
    key(name);
    numbers({rule.left, rule.right, rule.y, rule.thickness});
}

void places(const PagePlaces &p)
{
    key("places");
    answer += u'{';
    key("content");
    numbers({p.content.x, p.content.y, p.content.width, p.content.height});
    key("heading");
    answer += u'{';
    textPlace("title", p.heading.title);
    textPlace("subtitle", p.heading.subtitle);
    key("fields");
    answer += u'[';
    for (const FieldPlace &field : p.heading.fields) {
        if (answer.back() != u'[')
            answer += u',';
        answer += u'{';
        key("label");
        text(field.label);
        textPlace("text", field.text);
        key("blankEnd");
        number(field.blankEnd);
        answer += u'}';
    }
    answer += u']';
    key("blankGap");
    number(p.heading.blankGap);
    key("blankDrop");
    number(p.heading.blankDrop);
    textPlace("outOf", p.heading.outOf);
    rulePlace("rule", p.heading.rule);
    answer += u'}';
    key("keyHeading");
    answer += u'{';
    key("label");
    text(p.keyHeading.label);
    textPlace("heading", p.keyHeading.heading);
    key("titleGap");
    number(p.keyHeading.titleGap);
    key("titleSize");
    number(p.keyHeading.titleSize);
    key("titleRight");
    number(p.keyHeading.titleRight);
    rulePlace("rule", p.keyHeading.rule);
    answer += u'}';
    key("footer");
    answer += u'{';
    key("baseline");
    number(p.footer.baseline);
    key("size");
    number(p.footer.size);
    key("centre");
    number(p.footer.centre);
    key("left");
    number(p.footer.left);
    key("sourceWidth");
    number(p.footer.sourceWidth);
    key("right");
    number(p.footer.right);
    answer += u'}';
    key("numberSize");
    number(p.numberSize);
    answer += u'}';
}

void pages(const std::vector<SheetPage> &laidOut)
{
    key("pages");
    answer += u'[';
    for (const SheetPage &page : laidOut) {
        if (answer.back() != u'[')
            answer += u',';
        answer += u'{';
        key("key");
        raw(page.key ? "true" : "false");
        key("heading");
        raw(page.heading ? "true" : "false");
        key("problems");
        answer += u'[';
        for (const PlacedProblem &placed : page.problems) {
            if (answer.back() != u'[')
                answer += u',';
            answer += u'{';
            key("problem");
            number(placed.problem);
            key("at");
            numbers({placed.numberBaseline.x, placed.numberBaseline.y});
            key("panels");
            answer += u'[';
            for (const PlacedPanel &panel : placed.panels) {
                if (answer.back() != u'[')
                    answer += u',';
                answer += u'{';
                key("answer");
                raw(panel.side == PanelSide::Answer ? "true" : "false");
                key("target");
                numbers({panel.target.x, panel.target.y, panel.target.width, panel.target.height});
                key("width");
                number(panel.panelWidth);
                answer += u'}';
            }
            answer += u"]}";
        }
        answer += u"]}";
    }
    answer += u']';
}

void error(std::u16string_view message)
{
    answer = u"{";
    key("error");
    text(message);
    answer += u'}';
}

std::u16string_view fileName(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view severityName(check::Severity severity)
{
    switch (severity) {
    case check::Severity::Error:
        return u"error";
    case check::Severity::Warning:
        return u"warning";
    case check::Severity::Note:
        break;
    }
    return u"note";
}

// Whether a character is assigned and no control, in the browser's character database.
EM_JS(int, kz_printable, (int c), { return Module.kzPage.printable(c) ? 1 : 0; });

// What the site's web fonts of the two slot faces draw: the page's faces, which the check
// asks about as the desktop's asks about the installed ones. From the text the page sends:
// each face's family and its characters, one line each, the brush face first.
class PageFaces final : public check::FaceCoverage
{
public:
    explicit PageFaces(std::u16string_view sent)
    {
        for (Face &face : faces) {
            face.family = nextLine(sent);
            const std::u16string_view chars = nextLine(sent);
            for (std::size_t i = 0; i < chars.size(); ++i) {
                char32_t c = chars[i];
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars.size())
                    c = 0x10000 + ((c - 0xD800) << 10) + (chars[++i] - 0xDC00);
                face.chars.insert(c);
            }
        }
    }
    bool canDraw(SlotFace face, char32_t c) const override { return of(face).chars.count(c) > 0; }
    std::u16string familyName(SlotFace face) const override { return of(face).family; }
    bool isPrintable(char32_t c) const override { return kz_printable(int(c)) != 0; }

private:
    struct Face
    {
        std::u16string family;
        std::set<char32_t> chars;
    };
    static std::u16string_view nextLine(std::u16string_view &rest)
    {
        const std::size_t end = rest.find(u'\n');
        const std::u16string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::u16string_view::npos ? rest.size() : end + 1);
        return line;
    }
    const Face &of(SlotFace face) const { return faces[face == SlotFace::Gyosho ? 0 : 1]; }
    Face faces[2];
};

} // namespace

extern "C" {

// The loaded set's sheet as the window's print makes it, the count box's text last received:
// {"error": message} when there is none to print, else its paper, texts, the places of every
// page's texts and the pages laid out, as JSON in UTF-16 units at kzSheetAnswer, with the CSS
// font of its texts ("face") and the family of a textbook's Japanese ("japanese"), in which
// its problems are measured. paper, answers and style as worksheet::Paper, Answers and
// SheetStyle number them; columns 1 or 2. A sheet set as a textbook measures its problems in
// the textbook's faces, which the page loads first: a first call tells it which.
EMSCRIPTEN_KEEPALIVE std::size_t kzSheet(int paper, int answers, int columns, int style)
{
    const Drill &d = web::pageDrill();
    sheetProblems.clear();
    sheetBoxes.clear();
    if (d.running()) {
        error(u"");
        return answer.size();
    }
    if (d.loadedFile().empty()) {
        error(u"問題ファイルを読み込んでください。");
        return answer.size();
    }
    // A random sheet gets a seed of its own, printed on it: kazumiru-print --random=SEED makes
    // the same sheet again.
    std::optional<std::uint64_t> seed;
    if (d.lastRunWasRandom())
        seed = timeSeed() % 1000000;
    const SheetTable chosen = sheetTable(d.problems(), seed, web::receivedText());
    if (chosen.problems < 1) {
        error(d.problems().problemCount() < 1
                  ? u"このファイルには問題の対がありません。"
                  : u"「問題数」の数では、プリントに入れる問題がありません。");
        return answer.size();
    }
    LayoutOptions options;
    options.style = style == int(SheetStyle::Panel) ? SheetStyle::Panel : SheetStyle::Textbook;
    const bool textbook = options.style == SheetStyle::Textbook;
    SheetContent content;
    for (int n = 1; n <= chosen.problems; ++n) {
        content.problems.push_back(typesetPair(chosen.table, n));
        if (textbook)
            sheetBoxes.push_back(
                {mathBoxes({chosen.table.lineAt(2 * n), chosen.table.kindAt(2 * n)}, true),
                 mathBoxes({chosen.table.lineAt(2 * n + 1), chosen.table.kindAt(2 * n + 1)},
                           false)});
    }
    sheetProblems = content.problems;
    // A textbook page has one Japanese face: its headings are set in the problems'.
    sheetJapanese = worksheet::textbookJapaneseFamily(inPrimarySchoolFolder(d.loadedFile()));
    if (textbook)
        content.textbook = [](std::size_t problem, PanelSide side, double wrapWidth) {
            return SideArea {textbookSide(problem, side, wrapWidth).area,
                             worksheet::textbookMainLineTop()};
        };
    options.paper = static_cast<Paper>(paper);
    options.answers = static_cast<Answers>(answers);
    options.columns = columns == 2 ? 2 : 1;
    const SheetMetrics metrics;
    const PaperSize size = paperSize(options.paper);

    answer = u"{";
    key("style");
    text(textbook ? u"textbook" : u"panel");
    key("face");
    text(web::cssFamilies(textbook ? std::u16string_view(sheetJapanese) : faces::pGothic));
    key("japanese");
    text(sheetJapanese);
    key("paper");
    numbers({size.width, size.height, size.widthMillimetres, size.heightMillimetres});
    key("title");
    text(chosen.table.lineAt(0));
    key("subtitle");
    text(chosen.table.lineAt(1));
    key("source");
    text(fileName(d.loadedFile()));
    key("seed");
    if (seed)
        raw(std::to_string(*seed));
    else
        raw("null");
    key("count");
    number(chosen.problems);
    places(pagePlaces(options, metrics));
    pages(layOut({content}, options, metrics));
    answer += u'}';
    return answer.size();
}

EMSCRIPTEN_KEEPALIVE const char16_t *kzSheetAnswer()
{
    return answer.data();
}

// Draws one side of problem `problem` of the sheet last laid out on Module.kzContext, whose
// canvas is width x height pixels: the panel's used area scaled to fill it, in black ink on
// the paper.
EMSCRIPTEN_KEEPALIVE void kzDrawSheetPanel(int problem, int answerSide, int panelWidth, int width,
                                           int height)
{
    if (problem < 0 || std::size_t(problem) >= sheetProblems.size() || width <= 0 || height <= 0)
        return;
    const DisplayValue &display = sheetProblems[std::size_t(problem)];
    const PanelSide side = answerSide ? PanelSide::Answer : PanelSide::Question;
    const render::Rect area = usedArea(display, side, panelWidth);
    if (area.isEmpty())
        return;
    const double sx = width / area.width;
    const double sy = height / area.height;
    web::Canvas2d canvas(1);
    canvas.transform({sx, 0, 0, sy, -area.x * sx, -area.y * sy});
    canvas.clip(area);
    render::paintScene(canvas, render::sceneFor(display, false), sheetPanelLayout(panelWidth),
                       paperInk(side));
}

// One side of problem `problem` of the textbook sheet last laid out, as what is drawn for it, for
// the page to put on paper as vector shapes and text (a PDF keeps its words): JSON at
// kzSheetAnswer, {"area": [x, y, width, height]} (the box that is scaled to the placed target)
// and "items": each {"text", "at": baseline, "font": CSS}, {"rule": [x, y, w, h]} or {"path":
// SVG path data}, in the area's pixels. {"error": ""} for no such problem.
EMSCRIPTEN_KEEPALIVE std::size_t kzSheetTextbook(int problem, int answerSide, int panelWidth)
{
    if (problem < 0 || std::size_t(problem) >= sheetBoxes.size()) {
        error(u"");
        return answer.size();
    }
    const auto [block, area] = textbookSide(
        std::size_t(problem), answerSide ? PanelSide::Answer : PanelSide::Question, panelWidth);
    const render::Point origin {0, -block.baseline};
    answer = u"{";
    key("area");
    numbers({area.x, area.y, area.width, area.height});
    key("items");
    answer += u'[';
    for (const render::TextbookItem &item : block.items) {
        if (answer.back() != u'[')
            answer += u',';
        answer += u'{';
        switch (item.kind) {
        case render::TextbookItem::Kind::Text:
            key("text");
            text(item.text);
            key("at");
            numbers({origin.x + item.baseline.x, origin.y + item.baseline.y});
            key("font");
            text(web::pageFont(item.face));
            break;
        case render::TextbookItem::Kind::Rule:
            key("rule");
            numbers({origin.x + item.rule.x, origin.y + item.rule.y, item.rule.width,
                     item.rule.height});
            break;
        case render::TextbookItem::Kind::Path: {
            key("path");
            answer += u'"';
            for (const std::vector<render::Point> &contour : item.path.contours) {
                char command = 'M';
                for (const render::Point &p : contour) {
                    answer += char16_t(command);
                    number(origin.x + p.x);
                    answer += u' ';
                    number(origin.y + p.y);
                    command = 'L';
                }
                answer += u'Z';
            }
            answer += u'"';
            break;
        }
        }
        answer += u'}';
    }
    answer += u"]}";
    return answer.size();
}

// The check of the loaded file, in Japanese as kazumiru-check writes it: {"file": its name,
// "findings": [{"line", "column", "severity", "message", "text"}]} at kzSheetAnswer, text the
// line kazumiru-check prints; {"error": message} when no file is loaded. The slot faces' web
// fonts are the text last received (PageFaces), the faces left out when it is empty.
EMSCRIPTEN_KEEPALIVE std::size_t kzCheckLoaded()
{
    const Drill &d = web::pageDrill();
    if (d.loadedFile().empty()) {
        error(u"問題ファイルを読み込んでください。");
        return answer.size();
    }
    const std::u16string &sent = web::receivedText();
    const PageFaces faces(sent);
    const LoadedFile loaded = web::reloadLoaded();
    const std::u16string_view name = fileName(d.loadedFile());
    answer = u"{";
    key("file");
    text(name);
    key("findings");
    answer += u'[';
    for (const check::Diagnostic &found :
         check::checkFile(loaded, check::Language::Japanese, sent.empty() ? nullptr : &faces)) {
        if (answer.back() != u'[')
            answer += u',';
        answer += u'{';
        key("line");
        number(found.line);
        key("column");
        number(found.column);
        key("severity");
        text(severityName(found.severity));
        key("message");
        text(found.message);
        key("text");
        text(check::formatDiagnostic(name, found));
        answer += u'}';
    }
    answer += u"]}";
    return answer.size();
}

} // extern "C"
