#include "app/VersePasteHotKey.h"

TVersePasteOutcome TVersePasteHotKey::Pressed(THotKeyDesktop& desktop) {
    // Each press remembers its own window: a second press during the first one's dialog
    // finds the program's own dialog focused and must not redirect the first one's paste.
    const THotKeyDesktop::WindowId focused = desktop.FocusedWindow();
    program_.BringToFront();
    desktop.ActivateWindow(program_.MainWindowId());
    program_.CancelFormatDialog();
    if (program_.RaiseVerseDialog()) return TVersePasteOutcome::VerseDialogRaised;
    if (busy_) return TVersePasteOutcome::Busy;

    busy_ = true;
    struct ClearMark {
        bool& busy;
        ~ClearMark() { busy = false; }
    } clearMark{busy_};
    const std::optional<int> ranges = program_.CopyVersesForPaste();
    TVersePasteOutcome outcome = TVersePasteOutcome::CopyUnavailable;
    if (ranges && *ranges <= 0) {
        outcome = TVersePasteOutcome::NothingCopied;
    } else if (ranges) {
        const bool pasteBack =
            focused != 0 && focused != program_.MainWindowId() && desktop.ActivateWindow(focused);
        if (pasteBack) desktop.SendPasteKeys();
        outcome = pasteBack ? TVersePasteOutcome::Pasted : TVersePasteOutcome::Copied;
    }
    return outcome;
}
