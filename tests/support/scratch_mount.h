#pragma once
// File systems of a test's own, for the faults only a real file system shows:
// a tmpfs that fills up, a folder that takes no new files, a file mounted over
// another. Mounting needs root; where it is impossible, problem() says why so
// the test can skip with that reason.
#include <QString>

namespace testsupport {

class ScratchMount {
public:
    // A tmpfs of `bytes` (whole pages) on the existing folder `target`; with
    // `inodes`, it holds at most that many files and folders, itself included.
    static ScratchMount tmpfs(const QString& target, qint64 bytes, qint64 inodes = 0);
    // A FAT file system of `bytes` in the image file `image`, mounted on the
    // existing folder `target` through FUSE (fusefat), as a card often is:
    // it renames only by replacing and makes no hard links.
    static ScratchMount fusefat(const QString& image, const QString& target, qint64 bytes);
    // The file `source` seen also at `target`, an existing file.
    static ScratchMount bindFile(const QString& source, const QString& target);

    ScratchMount(ScratchMount&& other) noexcept;
    ScratchMount& operator=(ScratchMount&&) = delete;
    ~ScratchMount();

    bool mounted() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }
    // From now on nothing on it can be created, changed or removed.
    bool makeReadOnly();

private:
    ScratchMount(const QString& target, QString problem) : m_target(target), m_problem(std::move(problem)) {}
    QString m_target;
    QString m_problem;
};

// Appends zeros to `path` until the file system holding it is full; then
// gives back `spareBytes` (whole pages) by cutting the filler short.
bool fillUp(const QString& path, qint64 spareBytes = 0);

} // namespace testsupport
