#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One folder or picture below the pictures folder.
struct TImageNode {
    std::vector<const TImageNode*> children; // sub-folders first, then pictures; none for a picture
    std::string filePath;                    // the picture's file; empty for a folder
    std::string title;    // a folder's own name, a picture's file name without its extension
    std::string linkName; // the path below the pictures folder, parts joined by "/"; "Images" for the top
    bool IsPicture() const { return !filePath.empty(); }
};

// The pictures of the program's "Images" folder as a tree of folders and PNG and JPEG
// files, with the names "qmimage:" links give them. The names come from the folder itself,
// so a link can only ever reach a picture found there.
class TImageTree {
public:
    // The folder's walk stops at this depth and this many nodes, and never enters a
    // folder twice (a link back up would make it endless).
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxNodes = 100000;

    // Builds the tree of `folder`; a missing folder gives a tree without pictures.
    void Load(const std::string& folder);

    const TImageNode* Top() const { return top_; }
    int PictureCount() const { return pictureCount_; }
    // The picture whose link name equals `name`, ignoring ASCII letter case and reading
    // every backslash as "/"; null when there is none.
    const TImageNode* FindPicture(std::string_view name) const;
    // The folders that get an item in the "Images" menu: every one with a child except the
    // top, each after the folders inside it.
    std::vector<const TImageNode*> MenuFolders() const;

private:
    TImageNode* AddFolder(const std::string& path, const std::string& linkName, int depth);
    // `path`, its links followed, lies in the folder the tree was loaded from.
    bool InsideTop(const std::filesystem::path& path) const;

    std::vector<std::unique_ptr<TImageNode>> nodes_;  // every node, freed together
    std::map<std::string, const TImageNode*> lookup_; // lower-cased link name -> picture
    std::vector<std::string> visited_;                // folders walked, by their real path
    std::string topReal_;                             // the loaded folder's real path
    const TImageNode* top_ = nullptr;
    int pictureCount_ = 0;
};

// A link name as the look-up compares it: ASCII lower case, "/" for every backslash.
std::string ImageLookupName(std::string_view name);
