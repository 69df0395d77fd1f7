// The help pages as shipped: a page for every topic the program opens, links that lead to
// pages that exist and open inside the help window, and no page left out of the contents.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "app/HelpWindow.h"

namespace {

const QString kHelpFolder = QStringLiteral(QM_HELP_SOURCE_DIR) + "/";

struct Link {
    QString href;
    QString text;
    int position = 0; // in the page's document
};

// The links of the page the browser shows, in document order.
QList<Link> LinksOf(const QTextBrowser* browser) {
    QList<Link> links;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            if (!links.isEmpty() && links.last().href == format.anchorHref() &&
                links.last().position + links.last().text.size() == fragment.position()) {
                links.last().text += fragment.text(); // one link split by a change of format
                continue;
            }
            links.append({format.anchorHref(), fragment.text(), fragment.position()});
        }
    return links;
}

// The names that links can point at with "#name".
QSet<QString> AnchorNamesOf(const QTextBrowser* browser) {
    QSet<QString> names;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames())
                names.insert(name);
    return names;
}

QStringList PageFiles() {
    return QDir(kHelpFolder).entryList({"*.html"}, QDir::Files, QDir::Name);
}

} // namespace

class HelpPagesTests : public QObject {
    Q_OBJECT

private slots:
    // Topic numbers are written as kHelp… constants (or lists of them, such as one per page
    // of a dialog) wherever a window asks for help; a number passed straight to a help call
    // would escape this check, so that is refused too.
    void everyTopicTheProgramOpensHasItsPage() {
        const QRegularExpression constant(R"(\bkHelp\w*(?:\[\d*\])?\s*=\s*(\d+\b|\{[\d,\s]*\}))");
        const QRegularExpression bareNumber(
            R"(\b(?:ShowHelpTopic|ShowTopic|HelpRequested|HelpTopicRequested)\s*\(\s*\d)");
        QMap<int, QString> topics; // topic -> the file that names it
        QStringList bareCalls;
        QDirIterator files(QStringLiteral(QM_SOURCE_DIR), {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto& match : constant.globalMatch(text))
                for (const QString& number :
                     match.captured(1).split(QRegularExpression("[^0-9]+"), Qt::SkipEmptyParts))
                    topics.insert(number.toInt(), QDir(QM_SOURCE_DIR).relativeFilePath(path));
            for (const auto& match : bareNumber.globalMatch(text))
                bareCalls << QDir(QM_SOURCE_DIR).relativeFilePath(path) + ": " + match.captured(0);
        }
        QVERIFY2(bareCalls.isEmpty(),
                 qPrintable("write the topic as a kHelp… constant: " + bareCalls.join("; ")));
        QVERIFY2(topics.contains(THelpWindow::kHelpContents), "the scan found no topic constants");
        QStringList missing;
        for (auto it = topics.cbegin(); it != topics.cend(); ++it)
            if (!QFile::exists(kHelpFolder + THelpWindow::TopicFileName(it.key())))
                missing << QString("%1 (%2)").arg(it.key()).arg(it.value());
        QVERIFY2(missing.isEmpty(), qPrintable("no page for topic " + missing.join(", ")));
    }

    // Follows every link of every page as the help window reads it: each leads to a page in
    // the folder (and to a name on it, for "#name"), and the contents leads to every page.
    void everyLinkLeadsToAPageAndTheContentsToAll() {
        THelpWindow help(kHelpFolder);
        QTextBrowser* browser = help.Browser();
        QMap<QString, QStringList> linksOfPage; // page -> the pages it links to
        QStringList broken;
        for (const QString& page : PageFiles()) {
            const QUrl pageUrl = QUrl::fromLocalFile(kHelpFolder + page);
            browser->setSource(pageUrl);
            QVERIFY2(!browser->toPlainText().trimmed().isEmpty(), qPrintable(page));
            QVERIFY2(!browser->documentTitle().isEmpty(), qPrintable(page + " has no title"));
            for (const Link& link : LinksOf(browser)) {
                const QUrl target = pageUrl.resolved(QUrl(link.href));
                if (target.scheme() == "http" || target.scheme() == "https" || target.scheme() == "mailto")
                    continue;
                const QFileInfo file(target.toLocalFile());
                if (!target.isLocalFile() || !file.exists() ||
                    file.absolutePath() != QDir(kHelpFolder).absolutePath()) {
                    broken << page + " -> " + link.href;
                    continue;
                }
                linksOfPage[page] << file.fileName();
                if (!target.fragment().isEmpty()) {
                    THelpWindow other(kHelpFolder);
                    other.Browser()->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
                    if (!AnchorNamesOf(other.Browser()).contains(target.fragment()))
                        broken << page + " -> " + link.href;
                }
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable("broken links: " + broken.join(", ")));

        QSet<QString> reached{THelpWindow::TopicFileName(THelpWindow::kHelpContents)};
        QStringList queue(reached.values());
        while (!queue.isEmpty())
            for (const QString& next : linksOfPage.value(queue.takeFirst()))
                if (!reached.contains(next)) {
                    reached.insert(next);
                    queue << next;
                }
        QStringList unreached;
        for (const QString& page : PageFiles())
            if (!reached.contains(page)) unreached << page;
        QVERIFY2(unreached.isEmpty(), qPrintable("not reachable from the contents: " + unreached.join(", ")));
        // The contents page itself lists every topic page.
        QCOMPARE(
            QSet<QString>(linksOfPage.value("1.html").cbegin(), linksOfPage.value("1.html").cend()).size(),
            PageFiles().size() - 1);
    }

    // A click on a link of the contents opens that page in the help window, and Back returns.
    void clickingALinkOpensItsPageInTheHelpWindow() {
        THelpWindow help(kHelpFolder);
        help.resize(700, 900);
        help.ShowTopic(THelpWindow::kHelpContents);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTextBrowser* browser = help.Browser();
        const QList<Link> links = LinksOf(browser);
        QVERIFY(links.size() > 20);
        for (const Link& link : links) {
            QTextCursor cursor(browser->document());
            cursor.setPosition(link.position + link.text.size() / 2);
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            const QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
            QTRY_COMPARE_WITH_TIMEOUT(browser->source().fileName(), QUrl(link.href).fileName(), 2000);
            QVERIFY2(browser->source().isLocalFile(), qPrintable(link.href));
            browser->backward();
            QCOMPARE(browser->source().fileName(), QString("1.html"));
        }
    }
};

QTEST_MAIN(HelpPagesTests)
#include "HelpPagesTests.moc"
