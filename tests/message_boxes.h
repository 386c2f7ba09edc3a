#pragma once

// Answers every message box shown while it lives, recording what each said.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace kazumiru::test {

struct ShownBoxes
{
    struct Box
    {
        QString text;
        QString informative;
        QMessageBox::Icon icon;
    };
    QList<Box> boxes;
    QTimer poll;

    explicit ShownBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            boxes.append({box->text(), box->informativeText(), box->icon()});
            // A box without that button (a warning) is closed with its only one.
            QAbstractButton *button = box->button(answer);
            (button ? button : box->buttons().first())->click();
        });
        poll.start();
    }
};

} // namespace kazumiru::test
