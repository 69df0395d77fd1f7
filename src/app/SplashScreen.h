#pragma once
#include <QWidget>

class QLabel;

// The start-up window: no border, above other windows, centred on the screen, with the
// program's name and a right-aligned status line that start-up updates after each step.
class TFormSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplashScreen(const QString& title);

    // Shows the text at once: start-up runs without returning to the event loop.
    void Status(const QString& text);
    QString StatusText() const;

private:
    QLabel* status_ = nullptr;
};
