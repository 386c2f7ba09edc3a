// The drill in the page: the core's run with the page as its view, its clock, its beeper and
// its files, and the core's layout pass on the page's elements. Everything the page's controls
// ask of the run comes in as an act (kzAct's codes, web/shell/drill.js) that the run takes in
// turn: at the top, or inside a run's wait, where a click nests a whole run as on the desktop.
// A wait yields to the browser through Asyncify; only kz_sleep unwinds.
#include "web/core/page_drill.h"

#include "drill/drill_run.h"
#include "drill/presenter_keys.h"
#include "drill/presenter_notes.h"
#include "drill/run_random.h"
#include "layout/layout_pass.h"
#include "notation/notation_boxes.h"
#include "notation/utf8.h"
#include "render/design_faces.h"
#include "render/end_card.h"
#include "render/panel_paint.h"
#include "render/slot_view.h"
#include "render/textbook_panel.h"
#include "web/core/canvas_2d.h"
#include "web/core/page_json.h"

#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kazumiru;

// The page's side, in web/shell/drill.js (Module.kzPage). Texts reach the core through
// kzReceive; the page writes them where it says.
// clang-format off
EM_JS(double, kz_now, (), { return Module.kzPage.now(); });
EM_JS(int, kz_take_event, (), { return Module.kzPage.takeEvent(); });
EM_JS(void, kz_event_text, (), { Module.kzPage.eventText(); });
EM_ASYNC_JS(void, kz_sleep, (double deadline), { await Module.kzPage.sleep(deadline); });
EM_JS(void, kz_wake, (), { Module.kzPage.wake(); });
EM_JS(void, kz_acted, (), { Module.kzPage.acted(); });
EM_JS(void, kz_beep, (), { Module.kzPage.beep(); });
EM_JS(void, kz_set_enabled, (int control, int enabled), { Module.kzPage.setEnabled(control, !!enabled); });
EM_JS(void, kz_set_visible, (int control, int visible), { Module.kzPage.setVisible(control, !!visible); });
EM_JS(void, kz_resume_caption, (const char16_t *text, int units), {
    Module.kzPage.resumeCaption(Module.kzString(text, units));
});
EM_JS(void, kz_greetings, (int visible), { Module.kzPage.greetings(!!visible); });
EM_JS(void, kz_panel_changed, (), { Module.kzPage.panelChanged(); });
EM_JS(void, kz_message, (const char16_t *text, int units), {
    Module.kzPage.message(Module.kzString(text, units));
});
EM_JS(int, kz_checked, (int which), { return Module.kzPage.checked(which) ? 1 : 0; });
EM_JS(void, kz_count_text, (), { Module.kzPage.countText(); });
EM_JS(void, kz_decode, (const char *bytes, int size, const char *encoding), {
    Module.kzPage.decode(HEAPU8.subarray(bytes, bytes + size), UTF8ToString(encoding));
});
EM_JS(void, kz_compose, (const char16_t *text, int units), {
    Module.kzPage.compose(Module.kzString(text, units));
});
EM_JS(int, kz_fitted, (const char *name), { return Module.kzPage.fittedSize(UTF8ToString(name)); });
EM_JS(int, kz_narrowest, (const char *name), { return Module.kzPage.narrowestWidth(UTF8ToString(name)); });
// clang-format on

namespace {

// What the page last wrote through kzReceive, and the count it gave with it.
std::u16string received;
int receivedCount = 0;

// Time in the page: the browser's, or the tests' simulated time. A wait sleeps until its
// deadline, an act the page sends or a wake; an act that arrives runs inside the wait.
class PageClock final : public RunClock
{
public:
    std::int64_t nowMs() override { return std::llround(kz_now()); }
    void waitEvents(std::int64_t deadlineMs) override;
    void wake() override { kz_wake(); }
};

class PageBeeper final : public Beeper
{
public:
    void beep() override { kz_beep(); }
};

// Code page 932, EUC-JP and ISO-2022-JP through the page's strict decoders (decode.js), and
// composing through the browser's own.
class PageCodec final : public TextCodec
{
public:
    std::u16string decode(std::string_view bytes, FileEncoding encoding,
                          int &replaced) const override
    {
        kz_decode(bytes.data(), int(bytes.size()), encodingName(encoding));
        replaced = receivedCount;
        return received;
    }
    std::u16string composed(const std::u16string &text) const override
    {
        kz_compose(text.data(), int(text.size()));
        return received;
    }
};

// The page's files: the bundled samples fetched and the teacher's files read, by the paths the
// page put them under ("中１/01_正負の数.txt", a chosen folder's "folder/name", a chosen
// file's name).
class PageFiles final : public FileSource
{
public:
    explicit PageFiles(const TextCodec &decoder) : codec(decoder) { }
    std::map<std::string, std::string> bytes;

    std::unique_ptr<ByteSource> open(const std::string &path) override
    {
        const auto found = bytes.find(path);
        if (found == bytes.end())
            return nullptr;
        return std::make_unique<MemoryBytes>(found->second);
    }
    // The page's paths as the bytes the drill opens them by; the drill's own decoder reads them
    // back (decodedPath).
    std::string pathBytes(const std::u16string &path) const override { return toUtf8(path); }
    std::u16string decodedPath(const std::string &path) const override
    {
        return decodeText(path, FileEncoding::Utf8, codec);
    }
    std::u16string absolutePath(const std::u16string &path) const override { return path; }

private:
    const TextCodec &codec;
};

// The window's side of a run: the controls' states go to the page, the panel's scene stays
// here, where the page paints it from (kzPaintPanel).
class PageView final : public DrillView
{
public:
    render::PanelScene shown;
    render::PanelLayout laidOut
        = render::panelLayout({geometry::panelWidth, geometry::panelHeight});
    render::PanelLayout passPanel = laidOut; // the panel the last layout pass placed
    render::PanelLayout base = laidOut; // that panel, or the whole page with the strips hidden
    bool filled = false; // the strips hidden: the panel fills the page
    bool large = false; // 大きく表示
    DisplayValue largePair; // the pair large type sizes, so the question keeps its size
    const Drill *drill = nullptr;
    int panelWidth = geometry::panelWidth;
    PanelHeader header;
    std::optional<EndCard> card; // "おわり" on the panel, until something else is shown
    std::u16string opening; // the file a load from a path reads, for its error message

    // The panel's slots for its base and large type, with the header printed for its width.
    void layOut()
    {
        laidOut = large ? render::largeTypeLayout(largePair, base) : base;
        panelWidth = base.panel.width;
        printHeader(header);
    }

    // The header as printed on a panel of this width.
    static std::vector<render::HeaderPrint> headerFor(const PanelHeader &printed, int width)
    {
        std::vector<render::HeaderPrint> lines;
        if (printed.number)
            lines.push_back(render::numberHeader(*printed.number));
        if (printed.total)
            lines.push_back(render::countHeader(*printed.total, width));
        // Left of the count, where no number header reaches.
        if (printed.manual) {
            const render::PixelPoint at = render::headerPlaces(width).manualMark;
            lines.push_back({u"手動", render::countHeaderPoints, at.x, at.y});
        }
        return lines;
    }

    PageView()
    {
        shown.questionVisible = false;
        shown.answerVisible = false;
        shown.answerBlue = false;
    }

    void setControlEnabled(Control control, bool enabled) override
    {
        kz_set_enabled(int(control), enabled ? 1 : 0); // drill.js's controlNames
    }
    void setControlVisible(Control control, bool visible) override
    {
        kz_set_visible(int(control), visible ? 1 : 0);
    }
    void setResumeCaption(const std::u16string &caption) override
    {
        kz_resume_caption(caption.data(), int(caption.size()));
    }
    void showGreeting() override
    {
        card.reset();
        kz_greetings(1);
        shown.questionVisible = false;
        shown.answerVisible = false;
        shown.rootSignVisible = false;
        kz_panel_changed();
    }
    void showQuestion(const DisplayValue &display) override
    {
        card.reset();
        kz_greetings(0);
        shown.questionVisible = true;
        // Large type sizes the pair, so the question keeps its size when its answer comes.
        largePair = drill->pairOnShow();
        if (large)
            laidOut = render::largeTypeLayout(largePair, base);
        showLines(display);
    }
    void hideAnswer() override
    {
        shown.answerVisible = false;
        kz_panel_changed();
    }
    void showAnswer(const DisplayValue &display, AnswerLook look) override
    {
        card.reset();
        shown.answerVisible = true;
        shown.answerBlue = look == AnswerLook::Run;
        showLines(display);
    }
    void printHeader(const PanelHeader &printed) override
    {
        header = printed;
        shown.header = headerFor(printed, panelWidth);
        kz_panel_changed();
    }
    void showEndCard(const EndCard &shownCard) override
    {
        card = shownCard;
        kz_greetings(0);
        shown.questionVisible = false;
        shown.answerVisible = false;
        shown.rootSignVisible = false;
        kz_panel_changed();
    }
    void showLoadError() override
    {
        const std::u16string text = opening.empty()
            ? std::u16string(u"問題ファイルを選んでください。")
            : u"問題ファイルを読めません。\n\n" + opening;
        kz_message(text.data(), int(text.size()));
    }
    void showNotText(const NotTextFinding &finding, const std::u16string &path) override
    {
        const std::u16string text = notTextMessage(finding, false, true) + u"\n\n" + path;
        kz_message(text.data(), int(text.size()));
    }
    bool answersOn() override { return kz_checked(1) != 0; }
    bool beepsOff() override { return kz_checked(2) != 0; }
    std::u16string countText() override
    {
        kz_count_text();
        return received;
    }

private:
    void showLines(const DisplayValue &display)
    {
        shown.display = display;
        shown.rootSignVisible = display.rootSign.visible;
        kz_panel_changed();
    }
};

// What the layout pass asks, answered by measuring the page's elements.
class ElementMeasurer final : public layout::ControlMeasurer
{
public:
    layout::PixelSize fittedSize(const ControlDesign &control) const override
    {
        const int packed = kz_fitted(control.name);
        return {packed >> 16, packed & 0xFFFF};
    }
    int narrowestWidth(const ControlDesign &control) const override
    {
        return kz_narrowest(control.name);
    }
};

// What the page's acts ask for (web/shell/drill.js has the same codes).
enum Act : int {
    StartUp = 1,
    RunSequential,
    RunRandom,
    RunManual, // arg: 1 shuffled
    EndRun,
    PauseResume,
    Step, // arg: 0 back, 1 on
    UseKey, // arg: a RunKey
    ChooseSpeed, // arg: the option's index
    ChooseGrade, // arg: the option's index
    LoadListed, // text: the file's name in the grade folder
    LoadPath, // text: the file's path among the page's files
    ChooseAnswerTime, // arg: the index in answerTimeChoices
    ShowEndCard, // arg: 1 a run that comes to its end says so
};

struct PageDrill
{
    PageView view;
    PageClock clock;
    PageBeeper beeper;
    PageCodec codec;
    PageFiles files {codec};
    Drill drill {view, clock, beeper, uniformRandom(timeSeed()), files, codec};

    PageDrill() { view.drill = &drill; }
};

PageDrill &page()
{
    static PageDrill made;
    return made;
}

void dispatch(int event)
{
    Drill &drill = page().drill;
    const int arg = event >> 8;
    switch (Act(event & 0xFF)) {
    case StartUp:
        drill.startUp();
        break;
    case RunSequential:
        drill.runSequential();
        break;
    case RunRandom:
        drill.runRandom();
        break;
    case RunManual:
        drill.runManual(arg != 0);
        break;
    case EndRun:
        drill.endRun();
        break;
    case PauseResume:
        drill.pauseResume();
        break;
    case Step:
        drill.step(arg);
        break;
    case UseKey:
        drill.use(RunKey(arg));
        break;
    case ChooseSpeed:
        drill.chooseSpeed(arg);
        break;
    case ChooseGrade:
        drill.chooseGrade(arg);
        break;
    case LoadListed: {
        kz_event_text();
        // A copy: the load's decoding writes its text where the name came.
        const std::u16string name = received;
        drill.load(name);
        break;
    }
    case LoadPath: {
        kz_event_text();
        const std::u16string path = received;
        page().view.opening = path;
        drill.loadFile(path);
        page().view.opening.clear();
        break;
    }
    case ChooseAnswerTime:
        drill.chooseAnswerTime(arg);
        break;
    case ShowEndCard:
        drill.setEndCardShown(arg != 0);
        break;
    }
}

void PageClock::waitEvents(std::int64_t deadlineMs)
{
    int event = kz_take_event();
    if (event == 0 && (deadlineMs < 0 || nowMs() < deadlineMs)) {
        kz_sleep(double(deadlineMs));
        event = kz_take_event();
    }
    if (event > 0)
        dispatch(event);
}

void appendInt(std::u16string &out, long long value)
{
    const std::string digits = std::to_string(value);
    out.append(digits.begin(), digits.end());
}

std::u16string wideAnswer;

} // namespace

const Drill &web::pageDrill()
{
    return page().drill;
}

LoadedFile web::reloadLoaded()
{
    PageDrill &p = page();
    const std::u16string &path = p.drill.loadedFile();
    return load(p.files.open(p.files.pathBytes(path)).get(), path, p.codec);
}

const std::u16string &web::receivedText()
{
    return received;
}

extern "C" {

// Room for a text of this many UTF-16 units from the page (count: what it tells besides).
EMSCRIPTEN_KEEPALIVE char16_t *kzReceive(std::size_t units, int count)
{
    received.assign(units, u'\0');
    receivedCount = count;
    return received.data();
}

// Room for a file's bytes, then kzPutFile files them under the path last received.
std::string fileBytes;
EMSCRIPTEN_KEEPALIVE char *kzFileBytes(std::size_t size)
{
    fileBytes.assign(size, '\0');
    return fileBytes.data();
}

EMSCRIPTEN_KEEPALIVE void kzPutFile()
{
    page().files.bytes[toUtf8(received)] = std::move(fileBytes);
    fileBytes.clear();
}

// The lines the load keeps of the bytes at kzFileBytes, as JSON in UTF-16 units at
// kzWideAnswer: {"error":n,"lines":[...]}, n a ReadError.
EMSCRIPTEN_KEEPALIVE std::size_t kzReadLines()
{
    MemoryBytes bytes(fileBytes);
    const LoadedFile loaded = load(&bytes, u"", page().codec);
    wideAnswer = u"{\"error\":";
    appendInt(wideAnswer, int(loaded.error));
    wideAnswer += u",\"lines\":[";
    for (int i = 0; i < loaded.set.lineCount; ++i) {
        if (i > 0)
            wideAnswer += u',';
        web::appendJsonText(wideAnswer, loaded.file.lines.at(std::size_t(i)));
    }
    wideAnswer += u"]}";
    fileBytes.clear();
    return wideAnswer.size();
}

// Takes the page's acts in turn until none is left; kz_acted says when. A run's waits sleep
// inside, and the acts that arrive meanwhile run in them.
EMSCRIPTEN_KEEPALIVE void kzRun()
{
    for (int event = kz_take_event(); event != 0; event = kz_take_event())
        if (event > 0)
            dispatch(event);
    kz_acted();
}

// Whether the key (a RunKey) has a use in the run now.
EMSCRIPTEN_KEEPALIVE int kzTakes(int key)
{
    return page().drill.takes(RunKey(key)) ? 1 : 0;
}

// The key table's meaning of a key (a PresenterKey, with Shift or not): its KeyAction, plus 16
// times one more than its RunKey (0: none).
EMSCRIPTEN_KEEPALIVE int kzKeyMeaning(int key, int shift)
{
    const KeyMeaning meaning = keyMeaning(PresenterKey(key), shift != 0);
    return int(meaning.action) + 16 * (meaning.run ? int(*meaning.run) + 1 : 0);
}

// The runs under way, nested ones included.
EMSCRIPTEN_KEEPALIVE int kzRunning()
{
    return page().drill.depth();
}

// The lines of the loaded set as JSON in UTF-16 units at kzWideAnswer (its fonts are loaded
// before the panel is painted).
EMSCRIPTEN_KEEPALIVE std::size_t kzLoadedLines()
{
    const PageDrill &p = page();
    wideAnswer = u"{\"file\":";
    web::appendJsonText(wideAnswer, p.drill.loadedFile());
    wideAnswer += u",\"lines\":[";
    const ProblemSet &set = p.drill.problems();
    for (int i = 0; i < set.lineCount; ++i) {
        if (i > 0)
            wideAnswer += u',';
        web::appendJsonText(wideAnswer, set.problem.lineAt(i));
    }
    wideAnswer += u"]}";
    return wideAnswer.size();
}

EMSCRIPTEN_KEEPALIVE const char16_t *kzWideAnswer()
{
    return wideAnswer.data();
}

// What the run has on the panel, as the desktop's slot views report it: the header printed,
// the shown slots' texts, the answer's colour and where the run stands.
EMSCRIPTEN_KEEPALIVE std::size_t kzShown()
{
    const PageDrill &p = page();
    const RunState state = p.drill.state();
    wideAnswer = u"{\"depth\":";
    appendInt(wideAnswer, p.drill.depth());
    wideAnswer += u",\"paused\":";
    wideAnswer += state.tomaru == 1 ? u"true" : u"false";
    wideAnswer += u",\"questionNo\":";
    appendInt(wideAnswer, state.questionNo.value_or(0));
    wideAnswer += u",\"random\":";
    wideAnswer += p.drill.lastRunWasRandom() ? u"true" : u"false";
    wideAnswer += u",\"grade\":";
    web::appendJsonText(wideAnswer, state.gradeFolder);
    wideAnswer += u",\"header\":[";
    for (std::size_t i = 0; i < p.view.shown.header.size(); ++i) {
        if (i > 0)
            wideAnswer += u',';
        web::appendJsonText(wideAnswer, p.view.shown.header[i].text);
    }
    wideAnswer += u"],\"endCard\":";
    if (p.view.card) {
        wideAnswer += u"[";
        web::appendJsonText(wideAnswer, endCardTitle);
        wideAnswer += u',';
        web::appendJsonText(wideAnswer, endCardCount(*p.view.card));
        wideAnswer += u"]";
    } else {
        wideAnswer += u"null";
    }
    wideAnswer += u",\"question\":";
    wideAnswer += p.view.shown.questionVisible ? u"true" : u"false";
    wideAnswer += u",\"answer\":";
    wideAnswer += p.view.shown.answerVisible ? u"true" : u"false";
    wideAnswer += u",\"blue\":";
    wideAnswer += p.view.shown.answerBlue ? u"true" : u"false";
    wideAnswer += u",\"slots\":{";
    bool first = true;
    for (const render::SlotView &slot : render::slotViews(p.view.shown, p.view.laidOut)) {
        if (!slot.shown || slot.text.empty())
            continue;
        if (!first)
            wideAnswer += u',';
        first = false;
        web::appendJsonText(wideAnswer, slot.name());
        wideAnswer += u':';
        web::appendJsonText(wideAnswer, slot.text);
    }
    wideAnswer += u"}}";
    return wideAnswer.size();
}

// Paints the run's panel on Module.kzContext at the pixel ratio, as the panel of the last
// layout pass; textbook: its two sides set as a textbook (教科書体で表示), in the same places
// and sizes.
EMSCRIPTEN_KEEPALIVE void kzPaintPanel(double ratio, int textbook)
{
    const PageView &view = page().view;
    web::Canvas2d canvas(ratio > 0 ? ratio : 1);
    if (!textbook) {
        render::paintScene(canvas, view.shown, view.laidOut, {});
    } else {
        const Drill &d = page().drill;
        const render::TextbookLines lines {mathBoxes(d.shownQuestion(), true),
                                           mathBoxes(d.shownAnswer(), false)};
        render::paintTextbookScene(canvas, view.shown, view.laidOut, lines);
    }
    if (view.card)
        render::paintEndCard(canvas, endCardTitle, endCardCount(*view.card), view.laidOut);
}

// The choices the page's controls offer beyond the design, as JSON at kzWideAnswer:
// {"answerTimes":[caption…],"startAnswerTime":i,"questionTimes":["0.7 → 2.8 秒"…],
// "endCardText":"…"}, the question times in the speed options' order.
EMSCRIPTEN_KEEPALIVE std::size_t kzChoices()
{
    wideAnswer = u"{\"answerTimes\":[";
    for (std::size_t i = 0; i < answerTimeChoices.size(); ++i) {
        if (i > 0)
            wideAnswer += u',';
        web::appendJsonText(wideAnswer, answerTimeChoices[i].caption);
    }
    wideAnswer += u"],\"startAnswerTime\":";
    appendInt(wideAnswer, startAnswerTime);
    wideAnswer += u",\"questionTimes\":[";
    for (std::size_t i = 0; i < speedChoices.size(); ++i) {
        if (i > 0)
            wideAnswer += u',';
        web::appendJsonText(wideAnswer, questionTimeCaption(int(i)));
    }
    // What the end card can show, for its faces' fonts to be at hand when a run ends.
    wideAnswer += u"],\"endCardText\":";
    web::appendJsonText(wideAnswer, std::u16string(endCardTitle) + endCardCount({1234567890}));
    wideAnswer += u"}";
    return wideAnswer.size();
}

// 大きく表示 on (1) or off (0).
EMSCRIPTEN_KEEPALIVE void kzSetLargeType(int on)
{
    PageView &view = page().view;
    view.large = on != 0;
    view.layOut();
}

// The strips hidden: the panel fills a page of this size (0 x 0: back in the layout pass's
// place).
EMSCRIPTEN_KEEPALIVE void kzFillPanel(int width, int height)
{
    PageView &view = page().view;
    view.filled = width > 0 && height > 0;
    view.base = view.filled ? render::panelLayout({width, height}) : view.passPanel;
    view.layOut();
}

// Paints the run's panel on Module.kzContext as a panel of its own size, the class's in the
// presenter view: the same scene and type (textbook: set as a textbook), its header printed for
// its width.
EMSCRIPTEN_KEEPALIVE void kzPaintProjector(double ratio, int width, int height, int textbook)
{
    const PageView &view = page().view;
    render::PanelScene scene = view.shown;
    scene.header = PageView::headerFor(view.header, width);
    const render::PanelLayout base = render::panelLayout({width, height});
    const render::PanelLayout laid
        = view.large ? render::largeTypeLayout(view.largePair, base) : base;
    web::Canvas2d canvas(ratio > 0 ? ratio : 1);
    if (!textbook) {
        render::paintScene(canvas, scene, laid, {});
    } else {
        const Drill &d = page().drill;
        const render::TextbookLines lines {mathBoxes(d.shownQuestion(), true),
                                           mathBoxes(d.shownAnswer(), false)};
        render::paintTextbookScene(canvas, scene, laid, lines);
    }
    if (view.card)
        render::paintEndCard(canvas, endCardTitle, endCardCount(*view.card), base);
}

// Paints one of the presenter's notes on Module.kzContext as a panel of this size: 0 the
// problem on show with its answer, 1 the next one of the run; an empty panel where there is
// none. Returns whether a problem was painted.
EMSCRIPTEN_KEEPALIVE int kzPaintNote(int which, double ratio, int width, int height)
{
    const Drill &drill = page().drill;
    std::optional<DisplayValue> pair;
    if (which == 0 && drill.problems().lineCount > 0)
        pair = drill.pairOnShow();
    else if (which == 1 && drill.running())
        pair = drill.runProblem(drill.state().questionNo.value_or(0) + 1);
    render::PanelScene scene = render::sceneFor(pair.value_or(DisplayValue {}), true);
    scene.questionVisible = scene.answerVisible = bool(pair);
    scene.rootSignVisible = pair && pair->rootSign.visible;
    web::Canvas2d canvas(ratio > 0 ? ratio : 1);
    render::paintScene(canvas, scene, render::panelLayout({width, height}), {});
    return pair ? 1 : 0;
}

// The presenter's texts as JSON at kzWideAnswer: {"position":...,"wait":...,
// "noSecondScreen":...}.
EMSCRIPTEN_KEEPALIVE std::size_t kzPresenterNotes()
{
    PageDrill &p = page();
    wideAnswer = u"{\"position\":";
    web::appendJsonText(wideAnswer, presenterPosition(p.drill.state(), p.drill.running()));
    wideAnswer += u",\"wait\":";
    web::appendJsonText(wideAnswer, presenterWait(p.drill, p.clock.nowMs()));
    wideAnswer += u",\"noSecondScreen\":";
    web::appendJsonText(wideAnswer, noSecondScreenMessage);
    wideAnswer += u"}";
    return wideAnswer.size();
}

// The layout pass for a page of this size: the controls' places as JSON at kzWideAnswer,
// {"minimum":[w,h],"controls":{"name":[x,y,w,h,points]}}; with no controls when the page is
// below the minimum, which the page then scales down to.
EMSCRIPTEN_KEEPALIVE std::size_t kzLayout(int width, int height)
{
    PageView &view = page().view;
    const layout::WindowLayout laid
        = layout::layoutWindow({width, height}, layout::assumedFrame, ElementMeasurer());
    wideAnswer = u"{\"minimum\":[";
    appendInt(wideAnswer, laid.minimumClient.width);
    wideAnswer += u',';
    appendInt(wideAnswer, laid.minimumClient.height);
    wideAnswer += u"],\"controls\":{";
    for (std::size_t i = 0; i < laid.controls.size() && !laid.resizeTo; ++i) {
        const layout::PlacedControl &placed = laid.controls[i];
        if (i > 0)
            wideAnswer += u',';
        const std::string_view name = placed.design->name; // ASCII
        web::appendJsonText(wideAnswer, std::u16string(name.begin(), name.end()));
        wideAnswer += u":[";
        for (const int v : {placed.rect.x, placed.rect.y, placed.rect.width, placed.rect.height}) {
            appendInt(wideAnswer, v);
            wideAnswer += u',';
        }
        // Quarter points at the finest; a thousandth tells them.
        appendInt(wideAnswer, std::llround(placed.points * 1000));
        wideAnswer += u']';
    }
    wideAnswer += u"}}";
    if (!laid.resizeTo) {
        view.passPanel = laid.panel;
        if (!view.filled) {
            view.base = laid.panel;
            // The count stands against the panel's right edge: printed again for its width.
            view.layOut();
        }
    }
    return wideAnswer.size();
}

} // extern "C"
