#pragma once
#include <string>

#include "cli/CliCommon.h"
#include "render/BibleTextPage.h"

// What the parallel verb and its bench rows share.
namespace cli {

// What the Bible pane hands its page builder, taken from a loaded library.
TextViewLibrary TextViewLibraryOf(const ModuleLibrary& library);
// The Bibles of a comma list of abbreviations, in its order, and the commentary named
// `commentary` (none when empty); CliError for a name the library lacks.
ParallelBibles ParallelBiblesNamed(const ModuleLibrary& library, const std::string& commaList,
                                   const std::string& commentary);
// Every verse of the chapter that holds `verse`.
TVerseList ChapterOf(const TQMBibleModule& bible, int verse);
// The page builder set as the Bible pane sets it, with the program's default settings.
void PrepareParallelPage(BibleTextPage& page, const ModuleLibrary& library, const ParallelBibles& parallel);

} // namespace cli
