/*
 * Scans a pictures folder into a tree of folder and picture nodes held in nodes_, with a
 * case-insensitive lookup of pictures by link name. Load clears all state, records the top
 * folder's real path and descends through AddFolder. AddFolder lists each real folder once, keeps
 * only entries whose real path lies under the top, and adds subfolders before pictures, each
 * sorted ignoring case. Depth, total node count and the visited paths bound the walk. MenuFolders
 * lists the non-empty folders below the top, each after its own subfolders.
 */
#include "tools/ImageTree.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Only A-Z change; bytes above 127 stay as they are.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    // Both strings are copied and lowered on every comparison.
    return AsciiLower(a) < AsciiLower(b);
}

// The picture kinds in the order their files join a folder.
constexpr const char* kPictureExtensions[] = {".png", ".jpg", ".jpeg"};

} // namespace

std::string ImageLookupName(std::string_view name) {
    // Lowering case and turning backslashes into slashes makes "Maps\Jerusalem.PNG" and
    // "maps/jerusalem.png" the same key.
    std::string key = AsciiLower(std::string(name));
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

void TImageTree::Load(const std::string& folder) {
    nodes_.clear();
    lookup_.clear();
    visited_.clear();
    topReal_.clear();
    top_ = nullptr;
    pictureCount_ = 0;
    std::string path = folder;
    // Trailing slashes are dropped (a lone "/" stays), so filename() gives the folder's name
    // instead of an empty one.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::error_code ec;
    // Set before AddFolder because InsideTop compares against it. If the path cannot be resolved
    // it stays empty, InsideTop rejects every entry, and the tree is a bare top node.
    topReal_ = fs::canonical(path, ec).string();
    // At depth 0 the prefix is empty, so "Images" never becomes part of a child's link name.
    TImageNode* top = AddFolder(path, "Images", 0);
    const std::string name = fs::path(path).filename().string();
    // An empty folder name, as for "/", gets the title "Path".
    top->title = name.empty() ? "Path" : name;
    top_ = top;
}

TImageNode* TImageTree::AddFolder(const std::string& path, const std::string& linkName, int depth) {
    nodes_.push_back(std::make_unique<TImageNode>());
    TImageNode* node = nodes_.back().get();
    node->linkName = linkName;
    node->title = fs::path(path).filename().string();

    std::error_code ec;
    const std::string real = fs::canonical(path, ec).string();
    // An unresolvable, too deep or already visited folder still gets its node, left empty, so a
    // link back to an ancestor shows as an empty folder instead of looping.
    if (ec || depth >= kMaxDepth || std::find(visited_.begin(), visited_.end(), real) != visited_.end())
        return node;
    visited_.push_back(real);

    std::vector<std::string> folders, pictures[std::size(kPictureExtensions)];
    // A listing error ends the loop and keeps the entries already read.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A link may lead elsewhere in the pictures folder, never out of it: a link to "/"
        // would walk the whole disk, one named like a picture would read any file.
        if (!InsideTop(it->path())) continue;
        if (it->is_directory(ec)) {
            folders.push_back(name);
            continue;
        }
        // Only regular files: a pipe or device named like a picture would block its reading.
        if (!it->is_regular_file(ec)) continue;
        const std::string extension = AsciiLower(it->path().extension().string());
        for (size_t kind = 0; kind < std::size(kPictureExtensions); ++kind)
            if (extension == kPictureExtensions[kind]) pictures[kind].push_back(name);
    }
    // The file system lists names in no fixed order; the tree shows them sorted.
    const std::string prefix = depth == 0 ? std::string() : linkName + "/";
    std::sort(folders.begin(), folders.end(), LessIgnoringCase);
    for (const std::string& name : folders) {
        // The node cap is checked before each child. Returning here leaves out the remaining
        // folders and all pictures of this folder.
        if (int(nodes_.size()) >= kMaxNodes) return node;
        node->children.push_back(AddFolder(path + "/" + name, prefix + name, depth + 1));
    }
    for (auto& kind : pictures) {
        std::sort(kind.begin(), kind.end(), LessIgnoringCase);
        for (const std::string& name : kind) {
            if (int(nodes_.size()) >= kMaxNodes) return node;
            nodes_.push_back(std::make_unique<TImageNode>());
            TImageNode* picture = nodes_.back().get();
            picture->filePath = path + "/" + name;
            picture->title = fs::path(name).stem().string();
            picture->linkName = prefix + name;
            // emplace keeps the first picture for a key, so a later name that differs only in case
            // does not replace it.
            lookup_.emplace(ImageLookupName(picture->linkName), picture);
            node->children.push_back(picture);
            ++pictureCount_;
        }
    }
    return node;
}

bool TImageTree::InsideTop(const fs::path& path) const {
    std::error_code ec;
    const std::string real = fs::canonical(path, ec).string();
    if (ec || topReal_.empty()) return false;
    return real == topReal_ ||
           (real.size() > topReal_.size() && real.compare(0, topReal_.size(), topReal_) == 0 &&
            (topReal_.back() == '/' || real[topReal_.size()] == '/'));
}

const TImageNode* TImageTree::FindPicture(std::string_view name) const {
    const auto found = lookup_.find(ImageLookupName(name));
    return found == lookup_.end() ? nullptr : found->second;
}

namespace {

void CollectMenuFolders(const TImageNode* node, bool top, std::vector<const TImageNode*>& folders) {
    for (const TImageNode* child : node->children)
        if (!child->IsPicture()) CollectMenuFolders(child, false, folders);
    // The top itself and folders without children are left out. Subfolders are pushed before their
    // parent.
    if (!top && !node->children.empty()) folders.push_back(node);
}

} // namespace

std::vector<const TImageNode*> TImageTree::MenuFolders() const {
    std::vector<const TImageNode*> folders;
    if (top_) CollectMenuFolders(top_, true, folders);
    return folders;
}
