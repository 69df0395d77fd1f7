#pragma once
#include <QWidget>

class QTextBrowser;

// The help viewer: HTML pages in a folder beside the program, one file per topic number
// ("1.html" is the contents). Links between pages are ordinary relative links.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    THelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    void ShowTopic(int topic);
    QString HelpFolder() const { return folder_; }
    QTextBrowser* Browser() const { return browser_; }

    static QString TopicFileName(int topic);

private:
    QString folder_;
    QTextBrowser* browser_ = nullptr;
};
