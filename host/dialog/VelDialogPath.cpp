/*
 * Turns a textual path into a widget and a widget back into a path. Find splits the path into
 * segments, then a depth-first Search walks the children and backtracks when a branch fails; if
 * nothing matches, the deepest failure becomes the problem text. Of goes the other way, climbing
 * from the widget to the root and taking the ranked names from GetPath().
 */
#include "host/dialog/VelDialogPath.h"

#include "host/dialog/VelDialog.h"

#include <cctype>
#include <vector>

namespace {

struct Segment {
    std::string Name;
    /// 0: any child of that name; otherwise the 1-based rank among them.
    int Rank = 0;
};

// Fills `segments` from left to right and stops at the first empty one, so "a//b", a trailing
// slash and "[2]" all fail with `problem` set.
bool Split(const std::string& path, std::vector<Segment>& segments, std::string& problem) {
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        std::string text = path.substr(start, slash == std::string::npos ? slash : slash - start);
        Segment segment{text, 0};
        const std::size_t open = text.rfind('[');
        if (!text.empty() && text.back() == ']' && open != std::string::npos) {
            const std::string digits = text.substr(open + 1, text.size() - open - 2);
            // Fewer than nine digits keeps std::stoi within int. For "name[12]" the digits are
            // "12" and the rank 12; "name[0]" or "name[x]" stays a plain name, brackets included.
            bool numeric = !digits.empty() && digits.size() < 9;
            for (char c : digits)
                numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
            if (numeric && std::stoi(digits) >= 1)
                segment = {text.substr(0, open), std::stoi(digits)};
        }
        if (segment.Name.empty()) {
            problem = "the path \"" + path + "\" has an empty segment";
            return false;
        }
        segments.push_back(segment);
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

struct Search {
    const std::vector<Segment>& Segments;
    std::size_t Deepest = 0;
    const VelDialog* FailedUnder = nullptr;

    // Matches segment `index` among the children of `widget` and recurses for the rest. A null
    // result sends the caller on to its next child of the same name, which is how duplicate names
    // are tried in turn.
    VelDialog* From(VelDialog* widget, std::size_t index) {
        if (index == Segments.size())
            return widget;
        const Segment& segment = Segments[index];
        int rank = 0;
        bool any = false;
        for (VelDialog* child = widget->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (child->GetName() != segment.Name.c_str())
                continue;
            ++rank;
            if (segment.Rank && rank != segment.Rank)
                continue;
            any = true;
            if (VelDialog* found = From(child, index + 1))
                return found;
            // Only one child can hold a given rank, so later siblings need no look.
            if (segment.Rank)
                break;
        }
        // The deepest segment that nothing matched explains the failure best.
        if (!any && (!FailedUnder || index > Deepest)) {
            Deepest = index;
            FailedUnder = widget;
        }
        return nullptr;
    }
};

} // namespace

VelDialog* VelDialogPath::Find(VelDialog* root, const std::string& path, std::string* problem) {
    std::string why;
    if (!root) {
        why = "there is no root to look under";
    } else if (path.empty()) {
        return root;
    } else {
        std::vector<Segment> segments;
        if (Split(path, segments, why)) {
            Search search{segments};
            if (VelDialog* found = search.From(root, 0))
                return found;
            // A failed search has always recorded a parent in FailedUnder, because the deepest
            // call it reached matched no child; Deepest is therefore a valid index here.
            const Segment& missing = segments[search.Deepest];
            std::string name = missing.Name;
            if (missing.Rank)
                name += "[" + std::to_string(missing.Rank) + "]";
            why = "no widget \"" + path + "\" under \"" + root->GetPath() +
                  "\": nothing called \"" + name + "\" under \"" + search.FailedUnder->GetPath() +
                  "\"";
        }
    }
    if (problem)
        *problem = why;
    return nullptr;
}

std::string VelDialogPath::Of(const VelDialog* widget, const VelDialog* root) {
    if (!widget)
        return "";
    bool under = false;
    // A null root never equals a widget on the way up, so it also yields the full path.
    for (const VelDialog* above = widget; above; above = above->GetParent())
        under = under || above == root;
    if (!under)
        return widget->GetPath();
    std::string path;
    for (const VelDialog* at = widget; at != root; at = at->GetParent()) {
        // The last segment of the widget's own path is its name, ranked among its siblings.
        const std::string full = at->GetPath();
        // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
        const std::string segment = full.substr(full.rfind('/') + 1);
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}
