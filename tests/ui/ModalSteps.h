#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers the modal windows that `action` opens, one step per window in the order they
// appear; each step must close its window. Returns how many steps were left unused; a
// window that appears after the last step is rejected and counted as -1.
using ModalStep = std::function<void(QWidget*)>;

inline int RunModalSteps(const std::function<void()>& action, std::deque<ModalStep> steps) {
    int unexpected = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (steps.empty()) {
            ++unexpected;
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        const ModalStep step = std::move(steps.front());
        steps.pop_front();
        step(modal);
    });
    poll.start();
    action();
    return unexpected ? -unexpected : int(steps.size());
}
