#pragma once
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;

// The product's web page and support mail address.
inline constexpr const char* kQuillmereWebAddress = "https://quillmere.org/";
inline constexpr const char* kSupportMailAddress = "support@quillmere.org";

// Reads every verse but the last (1 .. verseCount-1) eleven times and answers
// "%d milliseconds." with the time it took: the About box's reading-speed check.
QString RunVerseTimingTest(int verseCount, const std::function<void(int)>& readVerse);

// The About box: version, web page, support mail and logo. Ctrl+Shift+B runs the timing test.
class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    // The test to run on Ctrl+Shift+B; it answers nothing while no Bible is loaded.
    void SetTimingTest(std::function<std::optional<QString>()> test) { timingTest_ = std::move(test); }
    void RunTimingTest();
    QString TimingText() const;

private:
    QLabel* timing_ = nullptr;
    std::function<std::optional<QString>()> timingTest_;
};
