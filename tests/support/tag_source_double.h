#pragma once
// A TagSource whose tags the test hands in: what was wished is recorded, and
// files stay Pending until given.
#include "tags/tagsource.h"

#include <QHash>

class TagSourceDouble final : public tags::TagSource {
public:
    using tags::TagSource::TagSource;

    tags::State state(const QByteArray& path) const override
    {
        if (m_noSong.contains(path))
            return tags::State::NoSong;
        return m_tags.contains(path) ? tags::State::Read : tags::State::Pending;
    }
    const tags::Tags* find(const QByteArray& path) const override
    {
        const auto it = m_tags.constFind(path);
        return it == m_tags.cend() ? nullptr : &*it;
    }
    void want(std::vector<QByteArray> paths) override { wish = std::move(paths); }
    size_t pending() const override
    {
        size_t n = 0;
        for (const QByteArray& path : wish)
            n += state(path) == tags::State::Pending ? 1 : 0;
        return n;
    }

    // The file's tags are in; arrived() and, when the wish is complete, allIn().
    void give(const QByteArray& path, const tags::Tags& tags)
    {
        m_tags.insert(path, tags);
        tell();
    }
    void giveNoSong(const QByteArray& path)
    {
        m_noSong.insert(path, true);
        tell();
    }

    std::vector<QByteArray> wish;

private:
    void tell()
    {
        emit arrived();
        if (pending() == 0)
            emit allIn();
    }

    QHash<QByteArray, tags::Tags> m_tags;
    QHash<QByteArray, bool> m_noSong;
};
