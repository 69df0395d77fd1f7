#pragma once

// The settings values the main window reads and changes: layout ratios, pane visibility,
// window placement, the four pane font sizes and a few switches. They are kept here, in one
// place, until the settings store takes them over; the window reaches them only through
// MainSettings(), so switching over touches this header and MainSettings.cpp alone.

struct TWindowState {
    int Left = -1; // a negative left means "never placed"
    int Top = 0;
    int Height = 0;
    int Width = 0;
};

struct TMainSettings {
    double LeftPanelPct = 0.45;
    double LeftTopPct = 0.5;
    double RightBottomPct = 0.45;

    bool ViewVerseList = false;
    bool ViewBible = true;
    bool ViewDict = true;
    bool ViewComment = true;

    bool ClosedMaximized = true;
    TWindowState StateMain;

    int BibleViewMainSize = 10;
    int VerseListViewMainSize = 10;
    int DictViewMainSize = 10;
    int CommentViewMainSize = 10;

    bool ShowQuickStart = true;
    bool ForcePlainTextCopy = false;
};

// The one process-wide instance.
TMainSettings& MainSettings();
