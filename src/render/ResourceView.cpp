/*
 * Shows dictionary and commentary entries in the resource pane and routes clicks on their links.
 * An EntryPage built for the reference Bible turns entry markup into HTML; without a reference
 * Bible there is no page and ShowEntry only clears. Link addresses are converted to CP-1252 bytes
 * for EntryViewLinkHint and EntryViewLinkClick. The chosen action becomes a signal, a callback, an
 * anchor scroll or OpenAddress, which lets DecideExternalLink rule on outside addresses. hasEntry_
 * decides whether the referenced verses, the page source and right-clicks report anything.
 */
#include "render/ResourceView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolTip>

#include "core/Cp1252.h"
#include "render/DisplayLimits.h"
#include "render/ExternalLinks.h"
#include "render/LinkSchemes.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

namespace {

// Addresses arrive as Unicode text; the link schemes read the CP-1252 bytes of the page text.
std::string RawAddress(const QString& address) {
    return cp1252::FromUtf8(address.toStdString());
}

} // namespace

TFrameResourceView::TFrameResourceView(QWidget* parent) : TLinkViewer(kHintPause, parent) {
    setObjectName("HTMLViewer");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(3);
    QFont font("Arial");
    font.setPointSize(9);
    setFont(font);
    document()->setDefaultFont(font);
    // OpenUrl is a replaceable member; when it is empty, OpenAddress still decides and asks but
    // opens nothing and warns of nothing.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

TFrameResourceView::~TFrameResourceView() = default;

void TFrameResourceView::SetReferenceBible(const TQMBibleModule* referenceBible) {
    // The same Bible keeps the existing page and its state; a new one builds a fresh page, and
    // null drops the page.
    if (referenceBible == referenceBible_) return;
    referenceBible_ = referenceBible;
    page_ = referenceBible ? std::make_unique<EntryPage>(*referenceBible) : nullptr;
}

void TFrameResourceView::SetLexicons(const TQMDictionaryModule* hebrewLexicon,
                                     const TQMDictionaryModule* greekLexicon) {
    hebrewLexicon_ = hebrewLexicon;
    greekLexicon_ = greekLexicon;
}

void TFrameResourceView::ApplyDisplayProperties(const TPropertiesResourceView& properties) {
    QPalette colors = DisplayPalette(properties.MainFont, properties.MainSize, properties.BackgroundColor,
                                     properties.TextColor);
    const QPalette system = QApplication::palette(this);
    // The link colour is resolved from the set colour, the default properties' colour and the
    // background, then against the system link colour.
    const TColor link = ReadableDefault(properties.LinkColor, TPropertiesResourceView().LinkColor,
                                        colors.color(QPalette::Base));
    colors.setColor(QPalette::Link, DisplayColor(link, system.color(QPalette::Link)));
    setPalette(colors);
}

void TFrameResourceView::SetShownModule(const TQMDictionaryModule* book) {
    // Only one shown module is kept: setting a book clears the commentary, and setting a
    // commentary clears the book.
    shownBook_ = book;
    shownCommentary_ = nullptr;
}

void TFrameResourceView::SetShownModule(const TQMCommentaryModule* commentary) {
    shownCommentary_ = commentary;
    shownBook_ = nullptr;
}

// --- The page ------------------------------------------------------------------------

void TFrameResourceView::ShowEntry(std::string_view markup, std::string_view title, int highlightEnd,
                                   int highlightStart, const std::vector<std::string>& titles) {
    // Without a reference Bible no page can be built, so the view is emptied instead.
    if (!page_) return ClearPage();
    // The old page's links are going away, so no link is reported under the pointer any more.
    HotSpotCovered(QString());
    // Long entries take visible time: say so first.
    setPlainText(tr("Loading..."));
    // repaint paints "Loading..." now, before the layout below blocks the thread; update would
    // wait for the event loop.
    viewport()->repaint();
    const TQMProperties& settings = Properties();
    // The page reads these settings while building, so they are copied in before ShowEntry.
    page_->HeaderNote = HeaderNote;
    page_->KeyHighlightColor = ColorToHtml(ReadableDefault(
        settings.KeyHiLightColor, TQMProperties().KeyHiLightColor, palette().color(QPalette::Base)));
    page_->LinkMultipleVerses = settings.LinkMultipleVerses;
    // An entry of more text than can be laid out at once is shown from its beginning.
    const size_t shownLength = ShownLength(markup);
    // Only the part that can be laid out is kept, and a note giving both lengths follows a rule.
    std::string shown(markup.substr(0, shownLength));
    if (shownLength < markup.size())
        shown += "<hr><p><i>" + ShownPartNote(shownLength, markup.size()) + "</i></p>";
    const std::string& html = page_->ShowEntry(shown, title, highlightEnd, highlightStart, titles);
    ShowPage(html);
    hasEntry_ = true;
    title_ = FromPageText(title);
    const std::string anchor = page_->AnchorRequest();
    // The anchor's first character is dropped before scrolling.
    if (!anchor.empty()) scrollToAnchor(QString::fromLatin1(anchor.substr(1)));
}

void TFrameResourceView::ClearPage() {
    HotSpotCovered(QString());
    clear();
    hasEntry_ = false;
    title_.clear();
    if (page_) page_->ShowEntry({}, {}, 0, 0, {}); // forgets the referenced verses
}

std::string TFrameResourceView::FormatScriptureRef(std::string_view content, int highlightStart,
                                                   int highlightEnd) {
    return page_ ? page_->FormatScriptureRef(content, highlightStart, highlightEnd) : std::string();
}

TVerseList TFrameResourceView::ReferencedVerses() const {
    // After ClearPage hasEntry_ is false, so an existing page's old verses are not reported.
    return page_ && hasEntry_ ? page_->ReferencedVerses() : TVerseList();
}

std::string TFrameResourceView::PageSource() const {
    return page_ && hasEntry_ ? page_->Page() : std::string();
}

// --- Pointing at links -----------------------------------------------------------------

QString TFrameResourceView::LinkHint(const QString& address) const {
    // The current-Bible callback takes precedence; without it, the reference Bible names the
    // verses.
    const TQMBibleModule* bible = CurrentBible ? CurrentBible() : referenceBible_;
    return FromPageText(EntryViewLinkHint(RawAddress(address), bible));
}

// --- Clicks --------------------------------------------------------------------------

void TFrameResourceView::HotSpotClick(const QString& address) {
    using Kind = EntryViewLinkAction::Kind;
    const TQMBibleModule* bible = CurrentBible ? CurrentBible() : referenceBible_;
    const EntryViewLinkAction action =
        EntryViewLinkClick(RawAddress(address), bible, hebrewLexicon_, greekLexicon_);
    switch (action.kind) {
    case Kind::None:
        return;
    case Kind::GoToAnchor:
        scrollToAnchor(FromPageText(action.text));
        return;
    case Kind::EditEntry:
        emit EditEntryRequested();
        return;
    case Kind::EditComment:
        emit EditCommentRequested();
        return;
    case Kind::StrongsSearch:
        emit StrongsSearchRequested(FromPageText(action.text));
        return;
    case Kind::ShowLexiconEntry:
        emit LexiconEntryRequested(action.book, int(action.number));
        return;
    case Kind::ShowEntry:
        // A number above INT32_MAX does not fit an int and is dropped.
        if (OnEntryLink && action.number <= INT32_MAX) OnEntryLink(int(action.number));
        return;
    case Kind::ModuleLink:
        // The original Unicode address is passed on, not the converted bytes.
        emit ModuleLinkRequested(address);
        return;
    case Kind::GoToVerse:
        emit VerseRequested(int(action.number));
        return;
    case Kind::ShowVerseList:
        emit VerseListRequested(action.verses, QStringLiteral("References"));
        return;
    case Kind::OpenWithShell:
        OpenAddress(address);
        return;
    }
}

// Web and mail addresses open at once, a mail address with only its recipients, subject and
// body. A file on this computer opens after the user agrees; a program is never started.
void TFrameResourceView::OpenAddress(const QString& address) {
    using Kind = ExternalLinkDecision::Kind;
    // Unlike the link schemes, DecideExternalLink gets the UTF-8 bytes.
    const ExternalLinkDecision decision = DecideExternalLink(address.toStdString());
    const QString file = QString::fromStdString(decision.file);
    const QString title = QApplication::applicationName();
    QUrl url;
    switch (decision.kind) {
    case Kind::Ignore:
        return;
    case Kind::Open:
        url = QUrl(QString::fromStdString(decision.address), QUrl::TolerantMode);
        break;
    case Kind::AskToOpenFile:
        // No is the default button, so pressing Enter declines to open the file.
        if (QMessageBox::question(this, title,
                                  tr("This link opens a file on your computer:\n%1\n\nOpen it?").arg(file),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        url = QUrl::fromLocalFile(file);
        break;
    case Kind::RefuseRemote:
        QMessageBox::warning(
            this, title,
            tr("This link leads to a file on another computer (%1), which Quillmere does not "
               "open:\n%2")
                .arg(QString::fromStdString(decision.host), address));
        return;
    case Kind::RefuseProgram:
        QMessageBox::warning(
            this, title, tr("This link leads to a program, which Quillmere does not start:\n%1").arg(file));
        return;
    case Kind::RefuseNoFile:
        QMessageBox::warning(this, title,
                             tr("This link leads to no file on your computer:\n%1").arg(address));
        return;
    }
    // A handler that reports failure gets a warning naming the address.
    if (OpenUrl && !OpenUrl(url)) QMessageBox::warning(this, title, tr("Could not open %1").arg(address));
}

void TFrameResourceView::contextMenuEvent(QContextMenuEvent* event) {
    // Without a handler or an entry the event is dropped, and the base class's menu is not shown
    // either.
    if (!OnEntryRightClick || !hasEntry_) return;
    TResourceViewRightClick click;
    click.Address = anchorAt(event->pos());
    // Qt separates selected paragraphs with U+2029; the handler gets plain newlines instead.
    click.Selection = textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
    // The word is the one under the click point, not at the text caret.
    QTextCursor caret = cursorForPosition(event->pos());
    caret.select(QTextCursor::WordUnderCursor);
    click.Word = caret.selectedText();
    click.GlobalPos = event->globalPos();
    OnEntryRightClick(click);
}
