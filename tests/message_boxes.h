#pragma once

// Answers every message box shown while it lives, recording what each said.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocumentFragment>
#include <QTimer>

namespace kazumiru::test {

struct ShownBoxes
{
    struct Box
    {
        QString text;
        QString informative; // as shown: rich text as its plain text
        QMessageBox::Icon icon;
        int informativeWidth; // of the informative text's label, laid out in the box
        QFont informativeFont;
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
            QString informative = box->informativeText();
            if (Qt::mightBeRichText(informative))
                informative = QTextDocumentFragment::fromHtml(informative).toPlainText();
            const auto *label = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_qs);
            boxes.append({box->text(), informative, box->icon(),
                          label ? label->contentsRect().width() : 0,
                          label ? label->font() : QFont()});
            // A box without that button (a warning) is closed with its only one.
            QAbstractButton *button = box->button(answer);
            (button ? button : box->buttons().first())->click();
        });
        poll.start();
    }
};

} // namespace kazumiru::test
