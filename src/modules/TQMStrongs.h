#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "core/MappedFile.h"

class ESCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "stgdat.qm4": for every Strong's number the word in Hebrew or Greek script (in the
// display fonts' encodings), its transliteration and a second romanised form.
class TQMStrongsDataModule {
public:
    static constexpr size_t kRecordSize = 12;
    static constexpr size_t kGreekDirectory = 104088; // 8674 Hebrew records before it
    static constexpr size_t kTagOffset = 171576;      // after the 5624 Greek records
    static constexpr size_t kDirectorySize = 171585;  // the directory and the tag

    explicit TQMStrongsDataModule(const std::string& path); // throws ESCreateError
    ~TQMStrongsDataModule();
    TQMStrongsDataModule(const TQMStrongsDataModule&) = delete;
    TQMStrongsDataModule& operator=(const TQMStrongsDataModule&) = delete;

    const std::string& FileName() const { return path_; }

    // Numbers 1..8674 (Hebrew) and 1..5624 (Greek); other numbers give a
    // "[Non-fatal internal error: " text, a string that leaves the file an empty one.
    std::string GetHebrewWord(int n) const { return Field(0, n, 0); }
    std::string GetHebrewTransliteration(int n) const { return Field(0, n, 1); }
    std::string GetHebrewSecondForm(int n) const { return Field(0, n, 2); }
    std::string GetGreekWord(int n) const { return Field(1, n, 0); }
    std::string GetGreekTransliteration(int n) const { return Field(1, n, 1); }
    std::string GetGreekSecondForm(int n) const { return Field(1, n, 2); }

    // The file was replaced, rewritten, cut short or removed since it was opened.
    bool FileChanged() const { return file_->Changed(); }
    // Opens the file again in place; when it no longer opens, every string reads as
    // empty until a later Reopen succeeds, and `error` says why.
    bool Reopen(std::string* error = nullptr);

private:
    std::string Field(int language, int n, int field) const;

    std::string path_;
    std::shared_ptr<const MappedFile> file_;
};
