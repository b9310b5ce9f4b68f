#include "namematch.h"

#include "paths.h"

#include <QString>

namespace finder {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Into out, reusing its room.
void foldInto(QByteArrayView name, QByteArray& out)
{
    if (isAscii(name)) {
        out.resize(name.size());
        char* to = out.data();
        for (qsizetype i = 0; i < name.size(); ++i)
            to[i] = lowered(name[i]);
        return;
    }
    const QString text = QString::fromUtf8(name);
    if (text.toUtf8() == name) {
        out = text.toCaseFolded().toUtf8();
        return;
    }
    // Not UTF-8 (a list from an old Windows code page): only ASCII folds.
    out = name.toByteArray();
    for (char& c : out)
        c = lowered(c);
}

// An entry's name and its folders, nearest first. '\' counts as '/', a drive
// ("C:") is no folder, "." and ".." steps are taken as steps.
struct Split {
    QByteArray name;
    std::vector<QByteArray> folders;
};

Split splitEntry(QByteArrayView entry)
{
    if (entry.startsWith(kUtf8Bom))
        entry = entry.sliced(kUtf8Bom.size());
    QByteArray text = entry.toByteArray();
    text.replace('\\', '/');
    Split split;
    if (text.isEmpty() || text.endsWith('/'))
        return split;
    std::vector<QByteArray> steps;
    bool first = true;
    for (const QByteArray& step : text.split('/')) {
        const bool drive = first && step.size() == 2 && step[1] == ':';
        first = false;
        if (step.isEmpty() || step == "." || drive)
            continue;
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }
    if (steps.empty())
        return split;
    split.name = steps.back();
    steps.pop_back();
    split.folders.assign(steps.rbegin(), steps.rend());
    return split;
}

} // namespace

QByteArray foldedName(QByteArrayView name)
{
    QByteArray out;
    foldInto(name, out);
    return out;
}

// The files of one name that share the same last `depth` folders with the
// entries that lead here: a node of a trie over the files' folders read from
// the file upwards. Made only as far down as some entry asks.
struct NameMatcher::Node {
    struct Member {
        int candidate;
        int folder; // the folder compared next: `depth` steps up from the file
    };
    std::vector<Member> members;
    int depth = 0;
    bool expanded = false;
    QHash<int, int> children; // by folder name id
};

NameMatcher::NameMatcher(const std::vector<QByteArray>& entries)
{
    QHash<QByteArray, int> wanted; // folded file name -> its index in m_candidates
    m_entries.reserve(entries.size());
    for (const QByteArray& entry : entries) {
        const Split split = splitEntry(entry);
        Wanted one{-1, {}};
        if (!split.name.isEmpty()) {
            const QByteArray folded = foldedName(split.name);
            auto at = wanted.constFind(folded);
            if (at == wanted.constEnd())
                at = wanted.insert(folded, int(wanted.size()));
            one.name = at.value();
            for (const QByteArray& folder : split.folders)
                one.folders.push_back(nameId(foldedName(folder)));
        }
        m_entries.push_back(std::move(one));
    }
    m_wanted = std::move(wanted);
    m_candidates.resize(size_t(m_wanted.size()));
}

NameMatcher::~NameMatcher() = default;

int NameMatcher::nameId(QByteArrayView folded)
{
    auto at = m_names.constFind(folded.toByteArray());
    if (at == m_names.constEnd())
        at = m_names.insert(folded.toByteArray(), int(m_names.size()));
    return at.value();
}

int NameMatcher::folderOf(const QByteArray& path)
{
    if (m_hasLast && path == m_lastFolderPath)
        return m_lastFolder;
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    int id = -1;
    if (!trimmed.isEmpty() && trimmed != "/") {
        const auto known = m_folderByPath.constFind(trimmed);
        if (known != m_folderByPath.constEnd()) {
            id = known.value();
        } else {
            const qsizetype slash = trimmed.lastIndexOf('/');
            const QByteArray parentPath = slash <= 0 ? QByteArray(slash == 0 ? "/" : "") : trimmed.left(slash);
            const int parent = folderOf(parentPath);
            QByteArray folded;
            foldInto(QByteArrayView(trimmed).sliced(slash + 1), folded);
            id = int(m_folders.size());
            m_folders.push_back({parent, nameId(folded), trimmed});
            m_folderByPath.insert(trimmed, id);
        }
    }
    m_hasLast = true;
    m_lastFolderPath = path;
    m_lastFolder = id;
    return id;
}

bool NameMatcher::wants(QByteArrayView name) const
{
    QByteArray folded;
    foldInto(name, folded);
    return m_wanted.contains(folded);
}

void NameMatcher::addFile(const QByteArray& folder, const QByteArray& name)
{
    foldInto(name, m_folding);
    const auto at = m_wanted.constFind(m_folding);
    if (at == m_wanted.constEnd())
        return;
    m_candidates[size_t(at.value())].push_back({folderOf(folder), name});
}

void NameMatcher::addPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return;
    addFile(slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1));
}

void NameMatcher::expand(Node& node)
{
    if (node.expanded)
        return;
    node.expanded = true;
    for (const Node::Member& member : node.members) {
        if (member.folder < 0)
            continue; // no folders left above: it matches this far and no further
        const Folder& folder = m_folders[size_t(member.folder)];
        auto child = node.children.constFind(folder.name);
        if (child == node.children.constEnd()) {
            auto made = std::make_unique<Node>();
            made->depth = node.depth + 1;
            child = node.children.insert(folder.name, int(m_nodes.size()));
            m_nodes.push_back(std::move(made));
        }
        m_nodes[size_t(child.value())]->members.push_back({member.candidate, folder.parent});
    }
}

std::vector<NameMatch> NameMatcher::matches()
{
    std::vector<NameMatch> out;
    out.reserve(m_entries.size());
    // One trie per file name, its root made when the first entry asks.
    std::vector<int> roots(m_candidates.size(), -1);
    for (const Wanted& entry : m_entries) {
        NameMatch match;
        if (entry.name < 0 || m_candidates[size_t(entry.name)].empty()) {
            out.push_back(match);
            continue;
        }
        const std::vector<Candidate>& candidates = m_candidates[size_t(entry.name)];
        match.candidates = int(candidates.size());
        int& root = roots[size_t(entry.name)];
        if (root < 0) {
            auto made = std::make_unique<Node>();
            made->members.reserve(candidates.size());
            for (size_t i = 0; i < candidates.size(); ++i)
                made->members.push_back({int(i), candidates[i].folder});
            root = int(m_nodes.size());
            m_nodes.push_back(std::move(made));
        }
        // Down as far as the entry's folders and the files' folders agree,
        // or until one file is left.
        int at = root;
        while (m_nodes[size_t(at)]->members.size() > 1 && size_t(m_nodes[size_t(at)]->depth) < entry.folders.size()) {
            Node& node = *m_nodes[size_t(at)];
            expand(node);
            const auto child = node.children.constFind(entry.folders[size_t(node.depth)]);
            if (child == node.children.constEnd())
                break;
            at = child.value();
        }
        const Node& reached = *m_nodes[size_t(at)];
        if (reached.members.size() > 1) {
            match.kind = NameMatch::Kind::Ambiguous;
            match.folders = reached.depth;
            out.push_back(match);
            continue;
        }
        const Candidate& file = candidates[size_t(reached.members.front().candidate)];
        match.kind = NameMatch::Kind::Found;
        match.path = file.folder < 0 ? QByteArray("/") + file.name : joinPath(m_folders[size_t(file.folder)].path, file.name);
        // The folders it shares, counted in full: one file may be left
        // before the entry's folders are used up.
        int shared = 0;
        for (int folder = file.folder; folder >= 0 && size_t(shared) < entry.folders.size();
             folder = m_folders[size_t(folder)].parent) {
            if (m_folders[size_t(folder)].name != entry.folders[size_t(shared)])
                break;
            ++shared;
        }
        match.folders = shared;
        out.push_back(match);
    }
    return out;
}

} // namespace finder
