// The layout pass in the core's own terms, with a measurer of its own in place of a window's
// widgets: what a web page gets from the same pass at the sizes it meets.
#include "layout/layout_pass.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using namespace kazumiru;
using namespace kazumiru::layout;

namespace {

// Captions measured as a plain face would: a fixed advance per character, a margin around.
class FakeMeasurer : public ControlMeasurer
{
public:
    mutable int fitted = 0;
    mutable int narrowest = 0;

    PixelSize fittedSize(const ControlDesign &control) const override
    {
        ++fitted;
        return {12 * length(control) + 4, 16};
    }
    int narrowestWidth(const ControlDesign &control) const override
    {
        ++narrowest;
        return 10 * length(control) + 12;
    }

private:
    static int length(const ControlDesign &control)
    {
        return control.caption ? int(std::u16string_view(control.caption).size()) : 3;
    }
};

QRect qRect(const PixelRect &r)
{
    return {r.x, r.y, r.width, r.height};
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
};

void TestWindowLayout::sizes_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("resizeTo"); // invalid: laid out as it is
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<int>("fileListRight"); // against the right margin, whatever its width
    QTest::addColumn<bool>("squeezed"); // the strips close up, asking the controls' sizes

    const QSize assumed(assumedFrame.width, assumedFrame.height);
    QTest::newRow("design size") << QSize(1009, 602) << assumed << QSize()
                                 << QRect(16, 64, 977, 441) << 1.0 << 993 << false;
    QTest::newRow("small window") << QSize(900, 500) << assumed << QSize()
                                  << QRect(16, 64, 868, 339) << 0.769 << 884 << true;
    QTest::newRow("full-HD screen") << QSize(1920, 1080) << QSize(0, 0) << QSize()
                                    << QRect(16, 64, 1872, 881) << 1.916 << 1888 << false;
    // A phone held sideways is lower than the window may be: the pass asks for the minimum
    // height and lays out nothing until it has it.
    QTest::newRow("phone landscape, too low")
        << QSize(844, 390) << QSize(0, 0) << QSize(844, 467) << QRect() << 0.0 << 0 << false;
    QTest::newRow("phone landscape") << QSize(844, 467) << QSize(0, 0) << QSize()
                                     << QRect(16, 64, 796, 268) << 0.608 << 828 << true;
    QTest::newRow("narrower than the minimum")
        << QSize(700, 600) << assumed << QSize(784, 600) << QRect() << 0.0 << 0 << false;
}

void TestWindowLayout::sizes()
{
    QFETCH(QSize, client);
    QFETCH(QSize, frame);
    QFETCH(QSize, resizeTo);
    QFETCH(QRect, panel);
    QFETCH(double, fontScale);
    QFETCH(int, fileListRight);
    QFETCH(bool, squeezed);

    const FakeMeasurer measurer;
    const WindowLayout laid = layoutWindow({client.width(), client.height()},
                                           {frame.width(), frame.height()}, measurer);
    QCOMPARE(QSize(laid.minimumClient.width, laid.minimumClient.height), QSize(800, 467) - frame);
    if (resizeTo.isValid()) {
        QVERIFY(laid.resizeTo);
        QCOMPARE(QSize(laid.resizeTo->width, laid.resizeTo->height), resizeTo);
        QVERIFY(laid.controls.empty());
        return;
    }
    QVERIFY(!laid.resizeTo);
    QCOMPARE(laid.controls.size(), controlTable().size());

    QCOMPARE(qRect(laid.find("Picture1")->rect), panel);
    QVERIFY(std::abs(laid.panel.fontScale - fontScale) < 0.002);
    QCOMPARE(QSize(laid.panel.panel.width, laid.panel.panel.height), panel.size());
    QCOMPARE(laid.panel.question[0].points, 48 * double(laid.panel.fontScale));
    QCOMPARE(laid.find("Label2_0")->points, 80 * double(laid.panel.fontScale));
    QCOMPARE(laid.find("Label2_1")->points, 40 * double(laid.panel.fontScale));
    const PixelRect fileList = laid.find("File1")->rect;
    QCOMPARE(fileList.x + fileList.width, fileListRight);
    QVERIFY(fileList.width >= 120); // room for the start of a name
    // The count stands 177 pixels left of the panel's right edge, the manual mark before it.
    QCOMPARE(laid.header.count.x, panel.width() - 177);
    QVERIFY(laid.header.manualMark.x < laid.header.count.x);

    // Only a window narrower than its design asks what its buttons and boxes come down to; a
    // control that follows its text is measured at every size.
    QCOMPARE(measurer.narrowest > 0, squeezed);
    QCOMPARE(measurer.fitted, 3);
    QCOMPARE(laid.find("Label1")->rect.width, 12 * 4 + 4);

    // The bottom strip keeps its distance from the bottom edge.
    const int H = (client.height() + frame.height()) * 15;
    QCOMPARE(laid.find("Command1")->rect.y, qRound((H - 1680) / 15.0));
    QCOMPARE(laid.find("Option2_3")->rect.y, qRound((H - 1200) / 15.0));

    // The window's own controls stand inside it, the panel's greetings inside the panel, and
    // none runs into another but by the design's shared pixel rows.
    QList<const PlacedControl *> onWindow;
    for (const PlacedControl &p : laid.controls) {
        const QRect r = qRect(p.rect);
        const char *name = p.design->name;
        if (p.design->parent == Parent::Window) {
            QVERIFY2(QRect(QPoint(0, 0), client).contains(r), name);
            onWindow << &p;
        } else if (p.design->parent == Parent::Panel) {
            QVERIFY2(r.top() >= 0 && r.bottom() < panel.height(), name);
        }
    }
    for (qsizetype i = 0; i < onWindow.size(); ++i)
        for (qsizetype j = i + 1; j < onWindow.size(); ++j) {
            const QRect both = qRect(onWindow[i]->rect) & qRect(onWindow[j]->rect);
            QVERIFY2(both.width() <= 1 || both.height() <= 1,
                     qPrintable(QString::fromLatin1(onWindow[i]->design->name) + u" over "_qs
                                + QString::fromLatin1(onWindow[j]->design->name)));
        }
}

QTEST_APPLESS_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
