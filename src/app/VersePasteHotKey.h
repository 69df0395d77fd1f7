#pragma once
#include <cstdint>
#include <optional>

// What the verse-paste hot key needs of the desktop: the window with the input focus,
// bringing a window back to the front and a synthetic Ctrl+V.
class THotKeyDesktop {
public:
    using WindowId = std::uint32_t; // 0 = none

    virtual ~THotKeyDesktop() = default;
    virtual WindowId FocusedWindow() = 0;
    // Makes `window` the active window; false when it cannot be brought to the front.
    virtual bool ActivateWindow(WindowId window) = 0;
    // Ctrl down, V down and up, Ctrl up, to whatever window has the focus.
    virtual void SendPasteKeys() = 0;
};

// What it needs of the program.
class TVersePasteProgram {
public:
    virtual ~TVersePasteProgram() = default;
    virtual THotKeyDesktop::WindowId MainWindowId() const = 0;
    // Restores the main window when minimised and brings it to the front.
    virtual void BringToFront() = 0;
    virtual void CancelFormatDialog() = 0;
    // True when the verse dialog was already open; it is then in front with its reference
    // box focused.
    virtual bool RaiseVerseDialog() = 0;
    // Runs "Copy Verse(s)...": how many verse ranges went to the clipboard, or nothing when
    // the command is not available.
    virtual std::optional<int> CopyVersesForPaste() = 0;
};

enum class TVersePasteOutcome {
    Pasted,            // verses copied and pasted into the window that had the focus
    Copied,            // verses copied; no window to paste into, or it could not come back
    NothingCopied,     // the verse dialog was left without a verse
    VerseDialogRaised, // the verse dialog of an earlier press was brought forward
    Busy,              // an earlier press is still being handled
    CopyUnavailable,   // "Copy Verse(s)..." cannot run: nothing happens past the window coming forward
};

// One press of the verse-paste hot key: bring the program forward, let the user copy
// verses and paste them into the window that had the focus. A press that arrives while an
// earlier one is still in its verse dialog only brings the program forward.
class TVersePasteHotKey {
public:
    explicit TVersePasteHotKey(TVersePasteProgram& program) : program_(program) {}

    TVersePasteOutcome Pressed(THotKeyDesktop& desktop);
    bool Busy() const { return busy_; }

private:
    TVersePasteProgram& program_;
    bool busy_ = false;
};
