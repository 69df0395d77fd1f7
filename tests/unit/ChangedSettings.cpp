/*
 * Builds one TQMProperties value in which each field the test touches gets a distinct,
 * recognisable value, so a test that saves it and reads it back can compare field by field.
 * Strings carry blanks, commas, quotes and bytes above 127 so that quoting and escaping in the
 * stored form are exercised as well.
 */
#include "ChangedSettings.h"

TQMProperties ChangedSettings() {
    TQMProperties p;
    // Slot 0 is set on its own and slots 1 to 9 come from the loop, so every slot differs: n = 4
    // gives {1, "MOD4", 400, "Caption 4"}, and n % 3 cycles the first field through 1, 2, 0.
    p.Bookmarks[0] = {0, "KJV", 43, "Gen 2:12"};
    for (int n = 1; n < 10; ++n)
        p.Bookmarks[n] = {n % 3, "MOD" + std::to_string(n), n * 100, "Caption " + std::to_string(n)};
    p.ShowQuickStart = false;
    p.ClearMRUs = true;
    p.HookVersePasteHotKey = false;
    p.RzTabsFont = "DejaVu Sans";
    p.RzTabsFontSize = 11;
    p.RzTabsTextColor = 0x00102030;
    p.RzTabsTextBold = true;
    p.RzTabsStyle = 3;
    p.RzTabsAlign = true;
    p.RzTabsActiveColor = 0x00112233;
    p.RzTabsInactiveColor = 0x00445566;
    p.RzTabsCorrespondingColor = 0x00778899;
    // Both Bible views share one loop, and base keeps their colours apart: BibleView gets
    // 0x00010001 to 0x00010006 and VerseListView gets 0x00020001 to 0x00020006, so a value read
    // back into the wrong view shows up. The flags negated with ! differ from whatever value the
    // view started with, without the test having to know it.
    for (TPropertiesBibleView* view : {&p.BibleView, &p.VerseListView}) {
        const TColor base = view == &p.BibleView ? 0x00010000 : 0x00020000;
        view->ColumnMode = false;
        view->ParaMode = true;
        view->LinkCommentaries = !view->LinkCommentaries;
        view->LinkDictionaries = !view->LinkDictionaries;
        view->ShowEditLinks = !view->ShowEditLinks;
        view->ShowFootnotes = true;
        view->BackgroundColor = base + 1;
        view->TextColor = base + 2;
        view->FootnotesColor = base + 3;
        view->StrongsLinkColor = base + 4;
        view->CommentLinkColor = base + 5;
        view->DictLinkColor = base + 6;
        view->ItalicsMode = view == &p.BibleView ? 1 : 2;
        view->MainFont = view == &p.BibleView ? "Bible Font" : "List Font";
        view->MainSize = view == &p.BibleView ? 12 : 14;
    }
    // Same scheme for the two resource views: DictView colours start at 0x00030001, CommentView
    // colours at 0x00040001, and the fonts and sizes also differ per view.
    for (TPropertiesResourceView* view : {&p.DictView, &p.CommentView}) {
        const TColor base = view == &p.DictView ? 0x00030000 : 0x00040000;
        view->BackgroundColor = base + 1;
        view->TextColor = base + 2;
        view->LinkColor = base + 3;
        view->MainFont = view == &p.DictView ? "Book Font" : "Comment Font";
        view->MainSize = view == &p.DictView ? 16 : 18;
    }
    p.VerseExportStyle = 2;
    p.IncludeBrackets = true;
    p.IncludeFootnotes = true;
    p.IncludeVersionTag = true;
    p.RightBottomPct = 0.3;
    p.LeftTopPct = 0.25;
    p.LeftPanelPct = 0.6;
    p.ViewVerseList = true;
    p.ViewBible = false;
    p.ViewDict = false;
    p.ViewComment = false;
    p.ClosedMaximized = false;
    p.PopupKJBC = false;
    p.StartupFavTabs = false;
    p.ExcludeFromLinking.SetCommaText("MHCC,Nave");
    // The first hidden tab is quoted because it holds a blank, so the list has two items, one with
    // a blank and a byte above 127.
    p.HiddenTabs.SetCommaText("\"Caf\xE9 Notes\",WEB");
    p.ParallelView = true;
    p.ParallelBibles = {"WEB", "KJV", "RV1909"};
    p.ParallelCommentary = "MHCC";
    p.ParallelRows = true;
    p.LastSearchedVersion = "WEB";
    // The empty names between real ones check that empty slots keep their place when the list is
    // read back.
    p.ActiveResources = {"WEB", "", "MHCC", "Nave", "", "KJV"};
    p.KeyHiLightColor = 0x0000FF00;
    p.SearchBibleDefault = 1;
    p.LastBibleVerse = 1;
    p.StartupVerse = 1;
    p.EngStrBooks = 2;
    p.LinkMultipleVerses = true;
    p.IncChPrev = true;
    p.IncChNext = false;
    p.EditorStayOnTop = false;
    p.EditorRawHTML = true;
    p.ForcePlainTextCopy = true;
    p.SaveWindowStates = true; // the default, but kept on so the states below are read back
    p.StateMain = {10, 20, 600, 800};
    p.StateEditor = {11, 21, 300, 400};
    p.StateResourceLink = {12, 22, 301, 401};
    p.StateTopicGuide = {13, 23, 302, 402};
    p.StateESI = {14, 24, 303, 403};
    p.StateImageView = {15, 25, 304, 404};
    p.StateBigSearch = {16, 26, 305, 405};
    p.BigSearchTreeHeight = 120;
    p.BigSearchCase = true;
    p.BigSearchSetType = false;
    p.BigSearchRefSet = 1;
    p.BigSearchSingleModule = 2;
    p.BigSearchSubstring = false;
    p.ImageShrinkToFit = true;
    p.DocPosBible = 1200;
    p.DocPosBook = 1300;
    p.DocPosCommentary = 1400;
    p.HelpVer = 20050629;
    p.PrintPage = {148, 210, true, 10, 11, 12, 13};
    // The set names have blanks and capitals, and the first set's second item is quoted because it
    // holds blanks.
    p.ReferenceSets["My Study Set"].SetCommaText("?BIBLES,\"King James Version\"");
    p.ReferenceSets["Commentaries only"].SetCommaText("?COMMENTARIES");
    // The bare subscript only adds a set with no items, so an empty list must survive the round
    // trip too.
    p.ReferenceSets["empty"];
    // Ten titles, one for each bookmark slot, mixing empty entries, embedded quotes and a comma,
    // leading and trailing blanks, and a byte above 127.
    p.BookmarkTitles = {"", "Creation", "Say \"grace\", then eat", " padded ", "Caf\xE9", "", "", "",
                        "", "Last"};
    p.UpdateReminder = false;
    p.UpdateReminderInterval = 7;
    p.UpdateCheckHost = "updates.example.org";
    p.LastUpdateCheckDate = 45000;
    p.ReadingPlan = "custom";
    p.ReadingPlanFirstBook = 45;
    p.ReadingPlanLastBook = 48;
    p.ReadingPlanDays = 20;
    p.ReadingPlanStart = 46000;
    p.ReadingPlanRead = "1-3,5";
    return p;
}
