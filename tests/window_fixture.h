#pragma once

// A window in a temporary working directory holding the grade folders, driven in simulated
// time, with problem files written as the test needs them.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "sim_clock.h"
#include "window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace kazumiru::test {

// A set of lineCount lines: the title pair "題名" / "副題", then "問k" asks and "答k" answers.
inline QStringList problemLines(int lineCount)
{
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        if (i == 0)
            lines << u"題名"_qs;
        else if (i == 1)
            lines << u"副題"_qs;
        else
            lines << (i % 2 == 0 ? u"問"_qs : u"答"_qs) + QString::number(i / 2);
    }
    return lines;
}

// Answers whatever modal box comes up with OK and remembers what it said; a load that shows
// no box leaves it unseen.
struct BoxWatch
{
    QTimer timer;
    bool seen = false;
    QString title;
    QString text;

    BoxWatch()
    {
        timer.setSingleShot(true);
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        timer.start();
    }
};

struct WindowFixture
{
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    SimClock clock;
    CountingBeeper beeper;
    int ended = 0;
    // Where a worksheet goes when the window asks, and the paths it suggested; chooseSheet,
    // where set, answers in sheetPath's place (the window's own dialog, say).
    QString sheetPath;
    QStringList suggestedSheets;
    std::function<QString(const QString &suggested)> chooseSheet;
    std::unique_ptr<MainWindow> window;

    explicit WindowFixture(std::function<double()> random = {})
    {
        QDir(dir.path()).mkpath(u"中１"_qs);
        for (const char16_t *g : {u"小学", u"中２", u"中３", u"発展"})
            QDir(dir.path()).mkpath(QString::fromUtf16(g));
        QDir::setCurrent(dir.path());
        beeper.clock = &clock;
        WindowServices services;
        services.clock = &clock;
        services.beeper = &beeper;
        services.random = random ? random : [] { return 0.5; };
        services.endProgram = [this] { ++ended; };
        services.chooseSheetPath = [this](const QString &suggested) {
            suggestedSheets << suggested;
            return chooseSheet ? chooseSheet(suggested) : sheetPath;
        };
        window = std::make_unique<MainWindow>(services);
        window->show();
        // Without a display every test would fail on its own after a long wait: stop here.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was never exposed");
    }

    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(oldCwd);
    }

    // Writes a UTF-8 file into the grade folder "中１" and loads it through the window; false
    // when the file could not be written or does not show in the file list.
    [[nodiscard]] bool load(const QStringList &lines, const QString &name = u"set.txt"_qs)
    {
        QFile file(dir.filePath(u"中１/"_qs + name));
        const QByteArray bytes = lines.join(u"\r\n"_qs).toUtf8() + "\r\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        ui(*window).Option2[1]->click();
        const auto items = ui(*window).File1->findItems(name, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        ui(*window).File1->setCurrentItem(items.first());
        ui(*window).Command6->click();
        return true;
    }
};

} // namespace kazumiru::test
