#pragma once
#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// What a message box showed before the test answered it.
struct ShownMessageBox {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs `action` and, when it opens a modal message box, records it and presses `answer`.
inline ShownMessageBox AnswerMessageBox(QMessageBox::StandardButton answer,
                                        const std::function<void()>& action) {
    ShownMessageBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen = {true, box->windowTitle(), box->text(), box->standardButtons(), box->icon()};
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    });
    poll.start();
    action();
    return seen;
}
