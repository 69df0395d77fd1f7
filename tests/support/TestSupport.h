#pragma once
#include <string>
#include <vector>

#include "modules/BibleWriter.h"

// A folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A Bible source with the full KJV verse table and titles and, for every verse, the
// text "Book c:v" (e.g. "Gen 1:1"); tests overwrite the verses they care about.
BibleModuleSource KjvShapedSource(const std::string& abbreviation = "KJV");

// Writes the source to `path` and fails the test on error.
void WriteBibleFixture(const std::string& path, const BibleModuleSource& source);
// A KJV-shaped Bible with the verse table and book titles only: enough to name verses and
// quick to write.
void WriteTextlessKjv(const std::string& path);

// A Strong's code as stored in verse text: byte 2 (Hebrew) or 3 (Greek) and two digits.
std::string StrongsCode(char marker, int number);

// Entry markup of a scripture reference: code byte 5, verse items separated by ",", byte 8.
// VerseItem(n) names verse n, VerseItem(n, c) verses n to n + c, both in Base205.
std::string VerseItem(int verseNumber);
std::string VerseItem(int verseNumber, int count);
std::string ScriptureRef(const std::vector<std::string>& items);

// A complete small program folder: "pmap.dat", "stgdat.qm4", "Bibles/KJV.qmb" (KJV-shaped,
// with a Strong's code in John 3:16 when `kjvWithStrongs`), the book "Nave" and the
// commentary "MHCC" (an entry on Genesis 1:1 and John 3:16), and empty "User/" and
// "Images/" folders. Tests remove or add files to make the case they need.
void WriteProgramFolder(const std::string& folder, bool kjvWithStrongs = true);
