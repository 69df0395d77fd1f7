/*
 * Imports one SWORD work into the module library. ImportSwordWork checks the work's name and kind,
 * finds its data, and runs the external exporter against a temporary SWORD library that holds only
 * this work. It parses the output into records, refuses text in scripts Windows-1252 cannot hold,
 * converts the records by kind into module bytes, and lets PlaceFiles write them all with an
 * import record beside the main file. ImportSwordZip unpacks an archive and imports one work from
 * it, and FindImportedWorks and RemoveImportedWork use the import records to list and remove
 * imported works. Every failure is an ImportFailure that becomes the result's message, and nothing
 * is written before PlaceFiles.
 */
#include "builder/SwordImport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "builder/BibleConverter.h"
#include "builder/ImpExport.h"
#include "builder/KjvVersification.h"
#include "builder/OriginalScript.h"
#include "builder/ResourceConverters.h"
#include "builder/TextCleaning.h"
#include "builder/VerseMap.h"
#include "builder/ZipArchive.h"
#include "core/Cp1252.h"
#include "core/SafeFileWriter.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"

namespace fs = std::filesystem;

namespace {

// Appended to the main file's whole relative name, as in "Bibles/KJV.qmb.imported", so
// FindImportedWorks gets the main file's name back by dropping one extension.
const char kImportRecordExtension[] = ".imported";

// Shown when RunExporter reports NotFound, meaning the exporter program could not be started.
const char kInstallExporter[] =
    "SWORD's exporter mod2imp was not found. Install it with Debian's package libsword-utils "
    "(sudo apt install libsword-utils) and import again.";

// A folder of its own under the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    // mkdtemp fills in the trailing XXXXXX and creates the folder in one step; on failure path_
    // stays empty, and every user checks Path().empty() before going on.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "quillmere-import-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // remove_all does not follow symbolic links, so the link MakePrivateLibrary places here is
    // removed but the work's data it points to is left alone.
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    // Copying is deleted so that two objects never remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Thrown anywhere in this file and caught only in ImportSwordWork, where its message becomes the
// result's message.
struct ImportFailure {
    std::string message;
};

std::string CancelledMessage(const SwordWork& work) {
    return "The import of " + work.name + " was cancelled; nothing was written.";
}

// Cuts at the last blank only when that blank lies past half the limit. With limit 40, a blank at
// 35 gives 35 characters, but a blank at 15 keeps all 40, so one long first word does not leave a
// short stub.
std::string Cp1252Field(const std::string& utf8, size_t limit, BuildReport& report) {
    std::string text = CollapseBlanks(Utf8ToCp1252(utf8, report));
    if (text.size() > limit) {
        text.resize(limit);
        const size_t blank = text.rfind(' ');
        if (blank != std::string::npos && blank > limit / 2) text.resize(blank);
    }
    return text;
}

// Blanks are removed and the result is cut at exactly `limit` bytes with no regard for words; an
// abbreviation that is empty after conversion falls back to the work's name.
std::string Abbreviation(const SwordWork& work, size_t limit, BuildReport& report) {
    std::string text = work.abbreviation.empty() ? work.name : work.abbreviation;
    text = Utf8ToCp1252(text, report);
    std::erase(text, ' ');
    if (text.empty()) text = work.name;
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The abbreviations of the modules already in the destination (but those of the files this
// import replaces) and in the other folders the program reads, so that an imported work
// never takes another module's abbreviation.
std::vector<std::string> AbbreviationsInUse(const SwordImportOptions& options,
                                            const std::vector<std::string>& replaced) {
    // Holds names from every scanned folder, duplicates included; only membership matters to
    // UniqueAbbreviation.
    std::vector<std::string> inUse;
    std::string destination = options.destination;
    bool inDestination = true;
    // Reads `destination` and `inDestination` when called, so the loop below can point the same
    // scan at each other folder. With an error code, a folder that cannot be read yields no
    // entries rather than throwing.
    const auto scan = [&](const char* folder, const char* extension, auto open) {
        std::error_code failure;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(destination) / folder, failure)) {
            const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
            if (!cp1252::SameText(entry.path().extension().string(), extension)) continue;
            // `relative` has the "Bibles/KJV.qmb" form of ImportedFileNames, so a re-import does
            // not see its own earlier files and keeps its abbreviation; this skip applies only in
            // the destination.
            if (inDestination && std::find(replaced.begin(), replaced.end(), relative) != replaced.end())
                continue;
            try {
                open(entry.path().string());
            } catch (const std::exception&) {
                // A damaged module names nothing.
            }
        }
    };
    const auto scanAll = [&] {
        // A Bible with Strong's numbers also reserves its abbreviation with "SL" added.
        scan("Bibles", ".qmb", [&](const std::string& path) {
            const TQMBibleModule bible(path);
            inUse.push_back(bible.GetAbbreviation());
            if (bible.HasStrongs()) inUse.push_back(bible.GetAbbreviation() + "SL");
        });
        scan("Books", ".qmk",
             [&](const std::string& path) { inUse.push_back(TQMDictionaryModule(path).GetAbbreviation()); });
        scan("Commentaries", ".qmc",
             [&](const std::string& path) { inUse.push_back(TQMCommentaryModule(path).GetAbbreviation()); });
    };
    scanAll();
    // These folders only add names; nothing in them is skipped as replaced.
    for (const std::string& folder : options.otherLibraryFolders) {
        destination = folder;
        inDestination = false;
        scanAll();
    }
    return inUse;
}

// `abbreviation`, or with a number in its last places when another module has it ("KJV2").
std::string UniqueAbbreviation(const std::string& abbreviation, size_t limit,
                               const std::vector<std::string>& inUse) {
    // Compared case-insensitively, so "kjv" blocks "KJV".
    const auto used = [&inUse](const std::string& candidate) {
        for (const std::string& name : inUse)
            if (cp1252::SameText(name, candidate)) return true;
        return false;
    };
    if (!used(abbreviation)) return abbreviation;
    // Puts the number in the last places without going over the limit: with limit 6, "ABCDEF"
    // becomes "ABCDE2", and at n = 10 "ABCD10". If 2 to 99 are all taken, the original comes back
    // unchanged.
    for (int n = 2; n < 100; ++n) {
        const std::string number = std::to_string(n);
        const std::string candidate = abbreviation.substr(0, limit - number.size()) + number;
        if (!used(candidate)) return candidate;
    }
    return abbreviation;
}

// Dictionaries, general books and any other kind share the Books folder.
std::string KindFolder(SwordWorkKind kind) {
    switch (kind) {
    case SwordWorkKind::Bible:
        return "Bibles";
    case SwordWorkKind::Commentary:
        return "Commentaries";
    default:
        return "Books";
    }
}

// A path relative to the destination, such as "Bibles/KJV.qmb"; it is used when writing, when
// skipping replaced files, and for the import record's name.
std::string MainFileName(const SwordWork& work) {
    const char* extension = work.kind == SwordWorkKind::Bible        ? ".qmb"
                            : work.kind == SwordWorkKind::Commentary ? ".qmc"
                                                                     : ".qmk";
    return KindFolder(work.kind) + "/" + work.name + extension;
}

// Only a Bible conversion produces this file, holding the verses that found no place in the Bible.
std::string CompanionFileName(const SwordWork& work) {
    return "Books/" + work.name + "-Additional.qmk";
}

// A SWORD library of its own for the exporter: the work's conf (with `driver` when set) and
// a link to its data, so that the exporter sees this one work and nothing else.
void MakePrivateLibrary(const SwordWork& work, const std::string& dataFolder, const std::string& folder,
                        const std::string& driver) {
    // The link must sit where the rewritten DataPath points. "./modules/texts/ztext/kjv/"
    // normalizes with an empty file name, so the trailing part is dropped to give
    // "modules/texts/ztext/kjv". A DataPath that is not a folder, such as
    // ".../rawld/strongs/strongs", is a file prefix, so the link goes at its parent folder.
    fs::path relative = fs::path(work.dataPath).lexically_normal();
    if (relative.filename().empty()) relative = relative.parent_path();
    if (!fs::is_directory(fs::path(work.libraryFolder) / work.dataPath)) relative = relative.parent_path();
    // A ".." part would put the link outside the temporary library, so such a work is refused.
    for (const fs::path& part : relative)
        if (part == "..")
            throw ImportFailure{work.name + " was not imported: its DataPath leaves its library"};
    std::error_code failure;
    fs::create_directories(fs::path(folder) / "mods.d", failure);
    fs::create_directories((fs::path(folder) / relative).parent_path(), failure);
    // Each call with an error code clears it on success, so the check below follows the link's
    // outcome, which also fails when its parent folders could not be made.
    fs::create_directory_symlink(dataFolder, fs::path(folder) / relative, failure);
    if (failure) throw ImportFailure{"cannot prepare the import of " + work.name + ": " + failure.message()};
    // The conf as the exporter reads it: its data path written plainly, and the driver that
    // reads the data.
    std::string conf;
    // Every DataPath line is replaced by "./" and the normalized path, matching the link made
    // above; other lines pass through unchanged, each ending in "\n".
    std::istringstream lines(work.confText);
    for (std::string line; std::getline(lines, line);)
        conf += (line.rfind("DataPath=", 0) == 0
                     ? "DataPath=./" + fs::path(work.dataPath).lexically_normal().string()
                     : line) +
                "\n";
    if (!driver.empty()) {
        // Replaces the first "ModDrv=" followed by the conf's driver (7 is the length of
        // "ModDrv="), for example turning zText4 into zText; the search is case-sensitive.
        const size_t at = conf.find("ModDrv=" + work.driver);
        if (at != std::string::npos) conf.replace(at, 7 + work.driver.size(), "ModDrv=" + driver);
    }
    std::ofstream file(fs::path(folder) / "mods.d" / (work.name + ".conf"), std::ios::binary);
    if (!file.write(conf.data(), static_cast<std::streamsize>(conf.size())) || !file.flush())
        throw ImportFailure{"cannot prepare the import of " + work.name + " in " + folder};
}

// SWORD_PATH points the exporter at the private library, so it sees only this work. The temporary
// folder is removed when this returns or throws.
std::string ExportWork(const SwordWork& work, const std::string& dataFolder,
                       const SwordImportOptions& options, const std::string& driver) {
    TemporaryFolder library;
    if (library.Path().empty()) throw ImportFailure{"cannot make a temporary folder for the import"};
    MakePrivateLibrary(work, dataFolder, library.Path(), driver);
    // RunExporter applies the time and output-size limits and the cancel check from the options;
    // each status other than Finished becomes a failure message below.
    const ExporterRun run = RunExporter(options.exporter, {work.name}, {{"SWORD_PATH", library.Path()}},
                                        options.limits, options.cancelled);
    const std::string who = "The export of " + work.name;
    switch (run.status) {
    case ExporterRun::Finished:
        return run.output;
    case ExporterRun::NotFound:
        throw ImportFailure{kInstallExporter};
    case ExporterRun::Cancelled:
        throw ImportFailure{CancelledMessage(work)};
    case ExporterRun::TimedOut:
        throw ImportFailure{who + " ran past its time limit (" + std::to_string(options.limits.seconds) +
                            " s) and was stopped; nothing was written."};
    case ExporterRun::TooLarge:
        // Shifting by 20 turns bytes into MiB: 268435456 bytes prints as 256.
        throw ImportFailure{who + " grew past " + std::to_string(options.limits.outputBytes >> 20) +
                            " MB and was stopped; nothing was written."};
    case ExporterRun::Crashed:
        throw ImportFailure{who + " crashed (signal " + std::to_string(run.signal) +
                            "): the work may be damaged; nothing was written."};
    case ExporterRun::Failed:
        // Failed leaves the switch to take the general message below, with the exit status and the
        // exporter's error text on one line.
        break;
    }
    throw ImportFailure{who + " failed (exit status " + std::to_string(run.exitCode) + ")" +
                        (run.errors.empty() ? "" : ": " + CollapseBlanks(run.errors)) +
                        "; nothing was written."};
}

// The driver that reads the work's data. The 4-byte variants of the compressed drivers keep
// their index in .czv files, the plain ones in .bzv; some confs name the variant the data
// is not in, and the exporter then reads garbage without failing.
std::string DriverForData(const SwordWork& work, const std::string& dataFolder) {
    // Example: a conf naming zText4 whose data folder has ot.bzv but no .czv file is read as
    // "zText", made by dropping the trailing 4. With both kinds of index present, the conf's
    // driver is kept.
    const bool fourByte = cp1252::SameText(work.driver, "zText4") || cp1252::SameText(work.driver, "zCom4");
    if (!fourByte) return work.driver;
    std::error_code ignored;
    const fs::path folder = dataFolder;
    const bool plainIndex = fs::exists(folder / "ot.bzv", ignored) || fs::exists(folder / "nt.bzv", ignored);
    const bool fourByteIndex =
        fs::exists(folder / "ot.czv", ignored) || fs::exists(folder / "nt.czv", ignored);
    return plainIndex && !fourByteIndex ? work.driver.substr(0, work.driver.size() - 1) : work.driver;
}

std::vector<ImpRecord> ExportRecords(const SwordWork& work, const std::string& dataFolder,
                                     const SwordImportOptions& options, BuildReport& report) {
    // ExportWork gets an empty driver when nothing changed, so the conf's ModDrv line stays as it
    // is.
    const std::string driver = DriverForData(work, dataFolder);
    if (driver != work.driver)
        report.Add("configuration repaired: driver " + work.driver + " read as " + driver);
    std::vector<ImpRecord> records =
        ParseImpExport(ExportWork(work, dataFolder, options, driver == work.driver ? std::string() : driver));
    // At least one record must hold text; no records at all, or only empty ones, means the export
    // failed quietly.
    for (const ImpRecord& record : records)
        if (!record.text.empty()) return records;
    throw ImportFailure{"The export of " + work.name +
                        " holds no text: the work may be damaged or empty; "
                        "nothing was written."};
}

// Greek and Hebrew letters are held in every kind but Bibles (see CountLetters). The script named
// in the message comes from the first record that names one, not from a count over the whole work.
void CheckLetters(const SwordWork& work, const std::vector<ImpRecord>& records, BuildReport& report) {
    LetterCount count;
    for (const ImpRecord& record : records) {
        const LetterCount part = CountLetters(record.text, work.kind != SwordWorkKind::Bible);
        count.letters += part.letters;
        count.foreign += part.foreign;
        count.nearest += part.nearest;
        if (count.script.empty()) count.script = part.script;
    }
    // Refused before any conversion, so nothing is written; otherwise only the count of
    // nearest-letter replacements is reported.
    if (NeedsAnotherScript(count))
        throw ImportFailure{work.name + " (" + work.description + ", language " + work.language +
                            ") was not imported: its text is written in " + count.script +
                            " letters, and module text holds only the letters of Windows-1252."};
    report.Add("characters outside Windows-1252 replaced by their nearest letter", count.nearest);
}

void CheckCancelled(const SwordWork& work, const SwordImportOptions& options) {
    if (options.cancelled && options.cancelled()) throw ImportFailure{CancelledMessage(work)};
}

void Progress(const SwordImportOptions& options, const std::string& stage) {
    if (options.progress) options.progress(stage);
}

// Converts the records; the module files with their places relative to the destination.
std::vector<std::pair<std::string, std::string>> ConvertWork(const SwordWork& work,
                                                             const std::vector<ImpRecord>& records,
                                                             const std::vector<std::string>& inUse,
                                                             const ConversionCancelCheck& cancelled,
                                                             SwordImportResult& result) {
    BuildReport& report = result.report;
    // Bibles allow 6 characters and other kinds 10; each call makes the abbreviation unique
    // against `inUse`.
    const auto abbreviation = [&](size_t limit) {
        return UniqueAbbreviation(Abbreviation(work, limit, report), limit, inUse);
    };
    std::vector<std::pair<std::string, std::string>> files;
    try {
        if (work.kind == SwordWorkKind::Bible) {
            BibleConversionOptions options;
            // Bible titles allow 40 characters, commentary and book titles 50.
            options.title = Cp1252Field(work.description, 40, report);
            options.abbreviation = abbreviation(6);
            options.strongs = work.strongs;
            // The verse map is looked up by the final abbreviation, after any number was added for
            // uniqueness.
            options.verseMap = FindVerseMap(options.abbreviation);
            options.versification = VersificationMap::Find(work.versification);
            if (options.versification == nullptr)
                report.Add("verses placed by their own numbers: the " + work.versification +
                           " numbering is not known here, and may differ from the KJV's");
            // Verses that find no place come back in bible.unplaced and go to the companion book
            // below rather than being dropped.
            options.keepUnplaced = true;
            options.cancelled = cancelled;
            BibleConversion bible = ConvertBibleExport(records, options);
            report.Merge(bible.report);
            result.mappedVerses = bible.mappedVerses;
            result.movedVerses = bible.movedVerses;
            result.companionVerses = static_cast<int>(bible.unplaced.size());
            for (const BibleVerseSource& verse : bible.source.verses)
                result.entries += verse.hasText ? 1 : 0;
            // An empty module means the build saw the cancel check; ConversionCancelled is turned
            // into the cancelled message below.
            std::string module = BuildBibleModuleUnlessCancelled(bible.source, cancelled);
            if (module.empty()) throw ConversionCancelled{};
            files.emplace_back(MainFileName(work), std::move(module));
            if (!bible.unplaced.empty()) {
                // The companion's entries are tied to the Bible through its abbreviation.
                CompanionConversion companion = ConvertUnplacedVerses(bible.unplaced, options.abbreviation);
                report.Merge(companion.report);
                BookModuleSource book = std::move(companion).Book();
                files.emplace_back(CompanionFileName(work), BuildBookModule(book));
            }
        } else if (work.kind == SwordWorkKind::Commentary) {
            CommentaryConversion conversion = ConvertCommentaryExport(records, cancelled);
            report.Merge(conversion.report);
            CommentaryModuleSource source;
            source.title = Cp1252Field(work.description, 50, report);
            source.abbreviation = abbreviation(10);
            source.readOnly = true;
            source.entries = std::move(conversion.entries);
            // Entry i is verse i + 1 in the KJV order, matching what ConvertCommentaryExport
            // returns.
            source.verseTitles = KjvVerseTitles();
            for (const std::string& entry : source.entries)
                result.entries += entry.empty() ? 0 : 1;
            std::string module = BuildCommentaryModuleUnlessCancelled(source, cancelled);
            if (module.empty()) throw ConversionCancelled{};
            files.emplace_back(MainFileName(work), std::move(module));
        } else {
            BookModuleSource source;
            source.title = Cp1252Field(work.description, 50, report);
            source.abbreviation = abbreviation(10);
            source.readOnly = true;
            // A dictionary marked as both lexicons is tagged and converted as Hebrew.
            if (work.kind == SwordWorkKind::Dictionary && (work.hebrewLexicon || work.greekLexicon)) {
                // Tagged as the lexicons the program looks Strong's numbers up in.
                source.tag = work.hebrewLexicon ? "StrHeb" : "StrGrk";
                LexiconConversion lexicon = ConvertStrongsExport(records, work.hebrewLexicon, cancelled);
                report.Merge(lexicon.report);
                for (size_t k = 0; k < lexicon.titles.size(); ++k)
                    source.entries.push_back({lexicon.titles[k], std::move(lexicon.entries[k])});
            } else {
                // Copied so that general-book keys can be rewritten without touching the caller's
                // records.
                std::vector<ImpRecord> keyed = records;
                if (work.kind == SwordWorkKind::GeneralBook) {
                    // Sections are keyed by their path in the book's tree: "/Part 1/Chapter 2".
                    for (ImpRecord& record : keyed) {
                        std::string title;
                        // Each '/' becomes " / " except a leading one: "/Part 1/Chapter 2" becomes
                        // "Part 1 / Chapter 2".
                        for (char ch : record.key)
                            title += ch == '/' ? std::string(title.empty() ? "" : " / ") : std::string(1, ch);
                        record.key = title;
                    }
                }
                BookConversion book = ConvertBookExport(keyed, cancelled);
                report.Merge(book.report);
                for (size_t k = 0; k < book.titles.size(); ++k)
                    source.entries.push_back({book.titles[k], std::move(book.entries[k])});
            }
            // Counts every book entry, empty ones included, unlike the Bible and commentary counts
            // above, which count only entries with text.
            result.entries = static_cast<int>(source.entries.size());
            std::string module = BuildBookModuleUnlessCancelled(source, cancelled);
            if (module.empty()) throw ConversionCancelled{};
            files.emplace_back(MainFileName(work), std::move(module));
        }
    } catch (const std::invalid_argument& e) {
        throw ImportFailure{work.name + " could not be converted: " + e.what() + "; nothing was written."};
    } catch (const ConversionCancelled&) {
        throw ImportFailure{CancelledMessage(work)};
    }
    return files;
}

// The record beside an imported work's main file that tells imported works from shipped ones.
std::string ImportRecordPath(const std::string& destination, const SwordWork& work) {
    // For example destination/Bibles/KJV.qmb.imported, the name FindImportedWorks looks for.
    return (fs::path(destination) / (MainFileName(work) + kImportRecordExtension)).string();
}

// Places every file or none: each is written completely beside its place first, and only
// when all are written do they take their places. A companion the new import no longer
// has is removed.
void PlaceFiles(const SwordWork& work, const std::vector<std::pair<std::string, std::string>>& files,
                const std::string& destination, SwordImportResult& result) {
    std::vector<std::string> written;
    // Removes the ".importing" copies; paths already renamed into place no longer exist under
    // those names, so remove fails on them and does nothing.
    const auto removeWritten = [&written] {
        for (const std::string& path : written)
            std::remove(path.c_str());
    };
    for (const auto& [name, bytes] : files) {
        const fs::path path = fs::path(destination) / name;
        std::error_code failure;
        fs::create_directories(path.parent_path(), failure);
        std::string error;
        // Every file is first written completely under a ".importing" name, so a write failure
        // leaves the library's files untouched.
        if (!WriteFileSafely(path.string() + ".importing", bytes, {}, &error)) {
            removeWritten();
            throw ImportFailure{"cannot write " + path.string() + ": " + error +
                                "; nothing was written, and the library is as it was."};
        }
        written.push_back(path.string() + ".importing");
    }
    for (size_t k = 0; k < files.size(); ++k) {
        const fs::path path = fs::path(destination) / files[k].first;
        std::error_code failure;
        // rename replaces an existing file of the same name, which is how a re-import takes the
        // place of the earlier files.
        fs::rename(written[k], path, failure);
        if (failure) {
            removeWritten();
            throw ImportFailure{"cannot place " + path.string() + ": " + failure.message()};
        }
        // Keeps the placed path and its size in bytes for the caller.
        result.written.emplace_back(path.string(), files[k].second.size());
    }
    bool hasCompanion = false;
    for (const auto& file : files)
        hasCompanion = hasCompanion || file.first == CompanionFileName(work);
    std::error_code ignored;
    // A companion left from an earlier import of this Bible goes when the new conversion made
    // none, so stale verses do not stay beside the new module.
    if (!hasCompanion) fs::remove(fs::path(destination) / CompanionFileName(work), ignored);
    std::string error;
    // The record holds the description as one line, which FindImportedWorks reads back. Its
    // failure is only reported, and the import still counts as done.
    if (!WriteFileSafely(ImportRecordPath(destination, work), work.description + "\n", {}, &error))
        result.report.Add("the work is in place, but its import record could not be written (" + error +
                          "), so Remove Imported Work does not offer it");
}

} // namespace

std::vector<std::string> ImportedFileNames(const SwordWork& work) {
    // A Bible always lists its companion, whether or not one was written, so both are skipped when
    // abbreviations are gathered and both are checked for existence when listing.
    std::vector<std::string> names{MainFileName(work)};
    if (work.kind == SwordWorkKind::Bible) names.push_back(CompanionFileName(work));
    return names;
}

std::vector<ImportedWork> FindImportedWorks(const std::string& destination) {
    std::vector<ImportedWork> works;
    // Dictionary stands for every work in Books, so an imported general book is listed with the
    // Dictionary kind.
    for (const SwordWorkKind kind :
         {SwordWorkKind::Bible, SwordWorkKind::Commentary, SwordWorkKind::Dictionary}) {
        SwordWork probe;
        probe.kind = kind;
        const std::string folder = KindFolder(kind);
        // The record's name is the main file's name with the record's extension after it.
        probe.name = "x";
        const std::string mainExtension = fs::path(MainFileName(probe)).extension().string();
        for (const std::string& recordName :
             ModuleFileNames(destination + "/" + folder, kImportRecordExtension)) {
            // "KJV.qmb.imported" gives "KJV.qmb", whose extension must be the kind's and whose
            // stem "KJV" is the work's name; a record whose main file is gone is skipped.
            const std::string mainName = fs::path(recordName).stem().string();
            if (!cp1252::SameText(fs::path(mainName).extension().string(), mainExtension)) continue;
            probe.name = fs::path(mainName).stem().string();
            if (!IsSafeWorkName(probe.name)) continue;
            std::error_code failure;
            if (!fs::is_regular_file(fs::path(destination) / folder / mainName, failure)) continue;
            ImportedWork work;
            work.name = probe.name;
            work.kind = kind;
            work.record = (fs::path(destination) / folder / recordName).string();
            std::ifstream record(work.record, std::ios::binary);
            std::getline(record, work.description);
            for (const std::string& name : ImportedFileNames(probe))
                if (fs::is_regular_file(fs::path(destination) / name, failure))
                    work.files.push_back((fs::path(destination) / name).string());
            works.push_back(std::move(work));
        }
    }
    // Sorted by name with the code page's case-insensitive comparison.
    std::sort(works.begin(), works.end(), [](const ImportedWork& a, const ImportedWork& b) {
        return cp1252::CompareText(a.name, b.name) < 0;
    });
    return works;
}

bool RemoveImportedWork(const ImportedWork& work, std::string* error) {
    // The record goes last, so that a file that stays is still offered for removal.
    for (const std::string& path : work.files) {
        std::error_code failure;
        // remove returns false with no error when the file is already gone, which counts as
        // removed; a real failure stops at once and keeps the record, so the work stays listed.
        if (!fs::remove(path, failure) && failure) {
            if (error) *error = "cannot remove " + path + ": " + failure.message();
            return false;
        }
    }
    std::error_code ignored;
    fs::remove(work.record, ignored);
    return true;
}

SwordImportResult ImportSwordWork(const SwordWork& work, const SwordImportOptions& options) {
    SwordImportResult result;
    result.workName = work.name;
    result.kind = work.kind;
    try {
        // Checked before the name is used in any path, both the private library's conf and the
        // module file names.
        if (!IsSafeWorkName(work.name))
            throw ImportFailure{"The work \"" + work.name +
                                "\" was not imported: its name cannot be a file name."};
        if (work.kind == SwordWorkKind::Unknown)
            throw ImportFailure{
                work.name + " was not imported: its driver \"" + work.driver +
                "\" is of no kind Quillmere reads (Bible, commentary, dictionary, general book)."};
        std::string dataFolder, error;
        if (!ResolveDataPath(work, dataFolder, &error))
            throw ImportFailure{work.name + " was not imported: " + error + "."};
        Progress(options, "Exporting " + work.name);
        const std::vector<ImpRecord> records = ExportRecords(work, dataFolder, options, result.report);
        CheckCancelled(work, options);
        CheckLetters(work, records, result.report);
        Progress(options, "Converting " + work.name);
        // The work's own earlier files are left out of the names in use, so a re-import keeps its
        // abbreviation.
        const auto files = ConvertWork(work, records, AbbreviationsInUse(options, ImportedFileNames(work)),
                                       options.cancelled, result);
        // Catches a cancel during conversion that the converters did not act on before their last
        // check.
        CheckCancelled(work, options);
        Progress(options, "Writing " + work.name);
        // Cancel pressed on seeing "Writing" still leaves the library as it was.
        CheckCancelled(work, options);
        PlaceFiles(work, files, options.destination, result);
        result.ok = true;
    } catch (const ImportFailure& failure) {
        result.message = failure.message;
    }
    return result;
}

SwordImportResult ImportSwordZip(const std::string& zipPath, const std::string& name,
                                 const SwordImportOptions& options) {
    SwordImportResult result;
    // The folder lives until this function returns, which is after ImportSwordWork has finished
    // reading the extracted data.
    TemporaryFolder folder;
    std::string error;
    if (folder.Path().empty()) {
        result.message = "cannot make a temporary folder for the import";
        return result;
    }
    if (!ExtractZipArchive(zipPath, folder.Path(), &error)) {
        result.message = error + "; nothing was written.";
        return result;
    }
    const std::vector<SwordWork> works = FindSwordWorks({folder.Path()});
    const SwordWork* chosen = nullptr;
    for (const SwordWork& work : works)
        if (name.empty() ? works.size() == 1 : cp1252::SameText(work.name, name)) chosen = &work;
    if (chosen == nullptr) {
        std::string names;
        for (const SwordWork& work : works)
            names += (names.empty() ? "" : ", ") + work.name;
        // Early returns here leave result.workName unset; the message names the archive and what
        // it holds.
        result.message = works.empty() ? zipPath + " holds no SWORD work (no mods.d/*.conf)."
                         : name.empty()
                             ? zipPath + " holds several works (" + names + "): name the one to import."
                             : zipPath + " holds no work named " + name + " (it holds " + names + ").";
        return result;
    }
    return ImportSwordWork(*chosen, options);
}

LetterCount CountLetters(std::string_view exportText, bool originalScripts) {
    LetterCount count;
    std::map<std::string, int> scripts;
    bool inTag = false;
    // Walks bytes through markup and code points through text; NextCodePoint moves `at` forward
    // itself.
    for (size_t at = 0; at < exportText.size();) {
        const char ch = exportText[at];
        if (inTag || ch == '<' || ch == '&') {
            // Tags and entities are markup; an entity's letters are not text.
            if (ch == '<')
                inTag = true;
            else if (ch == '>')
                inTag = false;
            else if (!inTag && ch == '&') {
                const size_t semicolon = exportText.find(';', at);
                if (semicolon != std::string_view::npos && semicolon - at < 12) {
                    at = semicolon + 1;
                    continue;
                }
            }
            ++at;
            continue;
        }
        const char32_t cp = NextCodePoint(exportText, at);
        // ASCII letters count toward the total; digits, blanks and punctuation count for nothing.
        if (cp < 0x80) {
            count.letters += (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ? 1 : 0;
            continue;
        }
        const char* script = nullptr;
        if (cp >= 0x370 && cp <= 0x3FF)
            script = "Greek";
        else if (cp >= 0x1F00 && cp <= 0x1FFF)
            script = "Greek";
        else if (cp >= 0x590 && cp <= 0x5FF)
            script = "Hebrew";
        else if (cp >= 0x400 && cp <= 0x52F)
            script = "Cyrillic";
        else if (cp >= 0x600 && cp <= 0x6FF)
            script = "Arabic";
        else if (cp >= 0x530 && cp <= 0x58F)
            script = "Armenian";
        else if (cp >= 0x900 && cp <= 0xDFF)
            script = "Indic";
        else if (cp >= 0x10A0 && cp <= 0x10FF)
            script = "Georgian";
        else if (cp >= 0xE00 && cp <= 0xE7F)
            script = "Thai";
        else if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) ||
                 (cp >= 0xAC00 && cp <= 0xD7AF))
            script = "Chinese, Japanese or Korean";
        if (script != nullptr) {
            // Combining marks of these scripts (vowel points, accents) are not letters of their own.
            const bool mark = (cp >= 0x591 && cp <= 0x5C7) || (cp >= 0x300 && cp <= 0x36F);
            // Hebrew points and cantillation (0x591 to 0x5C7) fall in the Hebrew range but are not
            // counted as letters.
            if (mark) continue;
            ++count.letters;
            // Greek and Hebrew count as letters but not as foreign when originalScripts is set;
            // every other named script is foreign and tallied by name.
            const bool held = originalScripts &&
                              (std::string_view(script) == "Greek" || std::string_view(script) == "Hebrew");
            if (!held) {
                ++count.foreign;
                ++scripts[script];
            }
            continue;
        }
        std::string utf8;
        cp1252::AppendUtf8(utf8, cp);
        int replaced = 0;
        const std::string converted = cp1252::FromUtf8(utf8, &replaced);
        // Only code points Windows-1252 renders as one byte with no replacement, and that are word
        // letters, are counted.
        if (converted.size() != 1 || replaced != 0) continue; // not a letter Windows-1252 has a form for
        const unsigned char byte = static_cast<unsigned char>(converted[0]);
        if (!cp1252::IsWordLetter(converted[0])) continue;
        ++count.letters;
        // A letter of the code page itself converts to the byte of the same letter.
        if (cp > 0xFF && !(byte >= 0x80 && byte <= 0x9F)) ++count.nearest;
    }
    int most = 0;
    // The script with the most letters is named; on a tie the strict comparison keeps the first in
    // the map's alphabetical order.
    for (const auto& [script, letters] : scripts)
        if (letters > most) {
            most = letters;
            count.script = script;
        }
    return count;
}

bool NeedsAnotherScript(const LetterCount& count) {
    // A few words of another script in a Latin-letter work are written as their nearest
    // letters; a work that is one in ten letters of another script is another script's work.
    return count.foreign > 0 && count.foreign * 10 > count.letters;
}
