/*
 * Gathers pointers to the window's widgets by object name, so that a test can click and read them
 * without access to the window's private members. ui() builds a WindowControls, whose constructor
 * looks up single widgets through named and numbered groups through namedArray. A missing widget
 * ends the test program at once, except for the close hint and its timer, which may be null. The
 * window keeps ownership, so the pointers must not be used after it is destroyed.
 */
#pragma once

// The window's controls as a test reaches them: by the names the design gives them, found
// among the window's children as any tool would find them.
#include "app/display_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <array>

namespace kazumiru::test {

// The search goes through all levels of children and needs both name and type to match, so a
// renamed widget or one of another class stops here with a message instead of crashing later on a
// null pointer.
template<typename T> T *named(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Builds the names from 0 up: "Option1" with n = 7 looks for Option1_0 to Option1_6. A gap in the
// numbering is fatal, but a widget numbered n or above goes unnoticed.
template<typename T, std::size_t n>
std::array<T *, n> namedArray(const QObject &window, const char *name)
{
    std::array<T *, n> found {};
    for (std::size_t i = 0; i < n; ++i)
        found[i] = named<T>(window, QString::fromLatin1(name) + u'_' + QString::number(i));
    return found;
}

struct WindowControls
{
    explicit WindowControls(const QObject &w)
        : Label1(named<QLabel>(w, u"Label1"_qs)), Check1(named<QCheckBox>(w, u"Check1"_qs)),
          Check2(named<QCheckBox>(w, u"Check2"_qs)), Label3(named<QLabel>(w, u"Label3"_qs)),
          Combo2(named<QComboBox>(w, u"Combo2"_qs)), Frame1(named<QGroupBox>(w, u"Frame1"_qs)),
          Option1(namedArray<QRadioButton, 7>(w, "Option1")),
          Command2(named<QPushButton>(w, u"Command2"_qs)),
          Picture1(named<DisplayPanel>(w, u"Picture1"_qs)),
          Label2(namedArray<QLabel, 2>(w, "Label2")),
          Command1(named<QPushButton>(w, u"Command1"_qs)),
          Command4(named<QPushButton>(w, u"Command4"_qs)),
          Command3(named<QPushButton>(w, u"Command3"_qs)), Label6(named<QLabel>(w, u"Label6"_qs)),
          Command5(namedArray<QPushButton, 2>(w, "Command5")),
          Label7(named<QLabel>(w, u"Label7"_qs)),
          Option2(namedArray<QRadioButton, 5>(w, "Option2")),
          Command6(named<QPushButton>(w, u"Command6"_qs)),
          File1(named<QListWidget>(w, u"File1"_qs)),
          manualButton(named<QPushButton>(w, u"manualButton"_qs)),
          endButton(named<QPushButton>(w, u"endButton"_qs))
          // Shown a while after a refused close; none before.
          ,
          closeHint(w.findChild<QLabel *>(u"closeHint"_qs)),
          closeHintTimer(w.findChild<QTimer *>(u"closeHintTimer"_qs))
    {
    }

    QLabel *Label1;
    QCheckBox *Check1;
    QCheckBox *Check2;
    QLabel *Label3;
    QComboBox *Combo2;
    QGroupBox *Frame1;
    std::array<QRadioButton *, 7> Option1;
    QPushButton *Command2;
    DisplayPanel *Picture1;
    std::array<QLabel *, 2> Label2;
    QPushButton *Command1;
    QPushButton *Command4;
    QPushButton *Command3;
    QLabel *Label6;
    std::array<QPushButton *, 2> Command5;
    QLabel *Label7;
    // The index is the number in the object name. WindowFixture::load clicks Option2[1] to list
    // the folder 中１.
    std::array<QRadioButton *, 5> Option2;
    QPushButton *Command6;
    QListWidget *File1;
    QPushButton *manualButton;
    QPushButton *endButton;
    // Null until a hint exists, so check before use.
    QLabel *closeHint;
    QTimer *closeHintTimer;

    // The panel's slots by the design's names, as the panel shows them now.
    PanelSlot mon(int index) const { return Picture1->mon(index); }
    PanelSlot kota(int index) const { return Picture1->kota(index); }
};

// Looks everything up afresh on each call. A stored result keeps a null closeHint even after the
// hint appears, so call again to see it.
inline WindowControls ui(const QObject &window)
{
    return WindowControls(window);
}

} // namespace kazumiru::test
