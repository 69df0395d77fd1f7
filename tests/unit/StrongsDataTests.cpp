/*
 * Checks the Strong's data module from end to end. BuildStrongsModule turns one record per Hebrew
 * and Greek number into file bytes, and TQMStrongsDataModule reads those bytes back by number. The
 * tests cover the first and last numbers of each language, numbers out of range, files the reader
 * refuses, and string offsets that point past the end or at strings lacking their zero byte.
 */
#include <gtest/gtest.h>

#include "core/MappedFile.h"
#include "core/VerseTypes.h"
#include "modules/StrongsWriter.h"
#include "modules/TQMStrongs.h"
#include "support/TestSupport.h"

namespace {

// One record per number, numbered from 1: index 429 holds number 430, and Greek number 1 gets an
// empty second form.
StrongsModuleSource NumberedSource() {
    StrongsModuleSource source;
    for (int n = 1; n <= kHebrewStrongsCount; ++n)
        source.hebrew.push_back({"heb" + std::to_string(n), "h-trans" + std::to_string(n), "h-second"});
    for (int n = 1; n <= kGreekStrongsCount; ++n)
        source.greek.push_back({"grk" + std::to_string(n), "g-trans" + std::to_string(n), "g-second"});
    source.hebrew[429] = {"\xe0\xec\xe4\xe9\xed", "'elohiym", "el-o-heem'"}; // Windows-1255 letters
    source.greek[0].secondForm = "";
    return source;
}

} // namespace

TEST(StrongsData, WriterAndReaderAgreeOnEveryBoundary) {
    TempDir dir;
    const std::string bytes = BuildStrongsModule(NumberedSource());
    // The Greek directory starts right after the 8674 Hebrew records.
    EXPECT_EQ(std::string(bytes.data() + ReadU32(bytes.data() + 104088)), "grk1");
    WriteFileBytes(dir.File("stgdat.qm4"), bytes);

    TQMStrongsDataModule data(dir.File("stgdat.qm4"));
    EXPECT_EQ(data.GetHebrewWord(1), "heb1");
    EXPECT_EQ(data.GetHebrewWord(430), "\xe0\xec\xe4\xe9\xed");
    EXPECT_EQ(data.GetHebrewTransliteration(430), "'elohiym");
    EXPECT_EQ(data.GetHebrewSecondForm(430), "el-o-heem'");
    EXPECT_EQ(data.GetHebrewWord(8674), "heb8674");
    EXPECT_EQ(data.GetGreekWord(5624), "grk5624");
    EXPECT_EQ(data.GetGreekTransliteration(5624), "g-trans5624");
    EXPECT_EQ(data.GetGreekSecondForm(1), ""); // an offset pointing at a zero byte
    // Hebrew 8675 and Greek 0 lie outside the valid numbers; they return an error string instead
    // of throwing.
    EXPECT_EQ(data.GetHebrewWord(8675).rfind("[Non-fatal internal error: ", 0), 0u);
    EXPECT_EQ(data.GetGreekWord(0).rfind("[Non-fatal internal error: ", 0), 0u);
}

TEST(StrongsData, RefusesForeignDamagedAndMissingFiles) {
    TempDir dir;
    std::string bytes = BuildStrongsModule(NumberedSource());
    // Changing byte 171584 makes the constructor throw ESCreateError with the header message
    // checked below.
    bytes[171584] = 'X';
    WriteFileBytes(dir.File("other.qm4"), bytes);
    try {
        TQMStrongsDataModule data(dir.File("other.qm4"));
        ADD_FAILURE();
    } catch (const ESCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "File header invalid: QMSTGDTX");
    }
    try {
        TQMStrongsDataModule data(dir.File("missing.qm4"));
        ADD_FAILURE();
    } catch (const ESCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  " File open failed on " + dir.File("missing.qm4") + "\nNo such file or directory");
    }
    WriteFileBytes(dir.File("short.qm4"), bytes.substr(0, 1000));
    // A file cut to 1000 bytes is also refused at construction.
    EXPECT_THROW(TQMStrongsDataModule(dir.File("short.qm4")), ESCreateError);

    // String offsets beyond the end, or strings without their zero byte, read as empty.
    bytes = BuildStrongsModule(NumberedSource());
    // The first 32-bit value, Hebrew number 1's word offset, now points far past the end. Its
    // transliteration has an offset of its own and still reads.
    PutU32(bytes, 0, 0x7FFFFFF0);
    bytes.back() = 'x'; // the last string loses its terminator
    WriteFileBytes(dir.File("damaged.qm4"), bytes);
    TQMStrongsDataModule damaged(dir.File("damaged.qm4"));
    EXPECT_EQ(damaged.GetHebrewWord(1), "");
    EXPECT_EQ(damaged.GetHebrewTransliteration(1), "h-trans1");
    EXPECT_EQ(damaged.GetGreekTransliteration(5624), ""); // the last string stored

    StrongsModuleSource wrong = NumberedSource();
    wrong.greek.pop_back();
    // The writer needs exactly one record per number, so a Greek list one record short throws
    // invalid_argument.
    EXPECT_THROW(BuildStrongsModule(wrong), std::invalid_argument);
}
