#pragma once
#include <QPointer>
#include <QWidget>

class QTextBrowser;

// The help viewer: HTML pages in a folder beside the program, one file per topic number
// ("1.html" is the contents). Links between pages are ordinary relative links.
//
// Every topic number the program opens is written as a constant whose name starts with
// kHelp (`static constexpr int kHelpTopic = 90;`), so that a test can find them all in the
// sources and check that each has its page.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    THelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    static constexpr int kHelpContents = 1;

    void ShowTopic(int topic);
    // Brings the window up in front of the window the user works in, with the keyboard,
    // once the current event has been handled (see the definition for why).
    void PresentSoon();

    QString HelpFolder() const { return folder_; }
    QTextBrowser* Browser() const { return browser_; }

    static QString TopicFileName(int topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Present();

    QString folder_;
    QTextBrowser* browser_ = nullptr;
    QPointer<QWidget> owner_; // the window this one stands in front of
};

// F1 in a window that has a Help button presses that button, so that a dialog's F1 opens
// the dialog's own page; in other windows F1 goes on to their own shortcuts. Installed once
// on the application.
class THelpKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
