// The main window's side of the preferences: opening the dialog and carrying what it
// stored to the running panes.
#include <QApplication>

#include "app/MainForm.h"
#include "app/PrefsDlg.h"
#include "panes/ResourceTabBar.h"

namespace {

// A pane's tabs show the modules' choice anew; the tab in view stays shown.
template <typename Module> void ShowTabSelection(TResourceTabBar* tabs, const std::vector<Module*>& modules) {
    // The tabs are paired with the modules by position, so a missing bar or a count mismatch
    // leaves the tabs as they are rather than marking the wrong tab.
    if (!tabs || tabs->count() != int(modules.size())) return;
    for (int index = 0; index < tabs->count(); ++index)
        tabs->SetTabSelected(index, modules[size_t(index)]->TabVisible);
    // The selection marks are set first and then shown in one pass, so hidden and shown tabs
    // follow the new choice together.
    tabs->ShowSelectedTabs();
}

} // namespace

TDlgPrefs* TMain::PrefsDialog() {
    // The dialog is created on first use and kept in prefs_, so the Applied and HelpRequested
    // connections are made only once and later calls do not connect them twice.
    if (!prefs_) {
        prefs_ = new TDlgPrefs(Library, this);
        connect(prefs_, &TDlgPrefs::Applied, this, &TMain::ApplyPreferences);
        connect(prefs_, &TDlgPrefs::HelpRequested, this, &TMain::ShowHelpTopic);
    }
    return prefs_;
}

void TMain::ShowPreferences(int page) {
    TDlgPrefs* dialog = PrefsDialog();
    dialog->SetPage(TDlgPrefs::Page(page));
    dialog->exec();
}

void TMain::ApplyPreferences(const TPrefsChanges& changes) {
    // The hot key is registered or released only when the stored setting differs from its current
    // state; a failed registration puts its reason in the status text and the rest still applies.
    const bool hotKey = Properties().HookVersePasteHotKey;
    if (hotKey != VersePasteHotKeyArmed()) SetVersePasteHotKey(hotKey);
    ApplyTabAppearance();
    if (changes.BibleTabs) ShowTabSelection(Pane(TPane::Bible)->TabBar(), Library.Bibles);
    if (changes.BookTabs) ShowTabSelection(Pane(TPane::Book)->TabBar(), Library.Books);
    if (changes.CommentaryTabs) ShowTabSelection(Pane(TPane::Commentary)->TabBar(), Library.Commentaries);
    // The verse list and Bible panes redraw on their flag alone, while the book and commentary
    // panes also need modules loaded.
    for (TPane pane : {TPane::VerseList, TPane::Bible})
        if (changes.Redraws(pane)) RedisplayPane(pane);
    if (changes.Redraws(TPane::Book) && HasBooks()) RedisplayPane(TPane::Book);
    if (changes.Redraws(TPane::Commentary) && HasCommentaries()) RedisplayPane(TPane::Commentary);
    // Pending events are handled before the forced repaint, and the enabled state of the commands
    // is refreshed afterwards.
    QApplication::processEvents();
    repaint();
    ScheduleUpdateActions();
}
