#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/BuildReport.h"
#include "builder/ExporterProcess.h"
#include "builder/SwordWorks.h"

// Imports an installed SWORD work into a program folder: SWORD's exporter (mod2imp) writes
// the work as text in a separate process, the module compiler converts it, and the module
// files take their places only when everything succeeded. A Bible becomes Bibles/NAME.qmb
// (with the verses it has no KJV place for in Books/NAME-Additional.qmk), a commentary
// Commentaries/NAME.qmc, a dictionary or general book Books/NAME.qmk.
struct SwordImportOptions {
    std::string destination; // the folder that holds Bibles/, Commentaries/ and Books/
    // Other folders with Bibles/, Commentaries/ and Books/ that the program reads beside the
    // destination: an imported work takes no abbreviation their modules have either.
    std::vector<std::string> otherLibraryFolders;
    std::string exporter = "mod2imp";
    ExporterLimits limits;
    std::function<bool()> cancelled;
    std::function<void(const std::string& stage)> progress;
};

struct SwordImportResult {
    bool ok = false;
    std::string message; // why nothing was imported
    std::string workName;
    SwordWorkKind kind = SwordWorkKind::Unknown;
    std::vector<std::pair<std::string, size_t>> written; // path and size of each file placed
    BuildReport report;
    // Bibles: verse records with text on their own KJV place, moved there by a verse map,
    // and kept in the companion.
    int mappedVerses = 0;
    int movedVerses = 0;
    int companionVerses = 0;
    int entries = 0; // entries written (Bibles: verses with text)
};

SwordImportResult ImportSwordWork(const SwordWork& work, const SwordImportOptions& options);
// A work as a .zip from a SWORD repository; `name` picks one when the archive holds several.
SwordImportResult ImportSwordZip(const std::string& zipPath, const std::string& name,
                                 const SwordImportOptions& options);

// The files an import of the work places, relative to the destination (the companion
// included), for telling whether it is imported and for removing it.
std::vector<std::string> ImportedFileNames(const SwordWork& work);

// A work an import placed, known by the record the import leaves beside its main file;
// shipped modules have none, so they are never taken for imported works.
struct ImportedWork {
    std::string name;
    SwordWorkKind kind = SwordWorkKind::Unknown; // Bible, Commentary, or Dictionary for any book
    std::string description;                     // UTF-8, as the work's conf gave it
    std::string record;                          // the record's path
    std::vector<std::string> files;              // its module files that exist, the main file first
};
// The works imported into `destination`, in name order.
std::vector<ImportedWork> FindImportedWorks(const std::string& destination);
// Deletes the work's module files and then its record; false with `error` set when a
// file could not be deleted.
bool RemoveImportedWork(const ImportedWork& work, std::string* error);

// The letters of an export's text (outside its markup). `foreign` counts those module text
// cannot hold, `nearest` those it holds only as their nearest letter (o for o-macron);
// `script` names the script most of the foreign letters are written in.
struct LetterCount {
    int letters = 0;
    int foreign = 0;
    int nearest = 0;
    std::string script;
};
// `originalScripts`: Greek and Hebrew can be held (entries keep them in their display
// encodings); in a Bible they cannot.
LetterCount CountLetters(std::string_view exportText, bool originalScripts);
// True when so many letters cannot be held that the work needs another script.
bool NeedsAnotherScript(const LetterCount& count);
