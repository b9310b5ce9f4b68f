// The songs behind the playlist's entries: Show Titles, the list's totals,
// and which files the tag source reads first. The rules are the playlist's
// (playlist/songs.h); the window asks the source, never waits for a file.
#include "frmmain.h"

#include "platform/async.h"
#include "playlist/songs.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {
// From this many entries on, the wish for their tags is made off the
// interface thread; a shorter one costs less than the trip to a worker.
constexpr int kWishOffThreadRows = 2048;
} // namespace

void frmmain::setupSongs()
{
    m_songsTimer = new QTimer(this);
    m_songsTimer->setSingleShot(true);
    // Scrolls and edits come in bursts: one wish and one count for each.
    m_songsTimer->setInterval(30);
    connect(m_songsTimer, &QTimer::timeout, this, &frmmain::refreshSongs);
    // The timer, not the window, takes them: the views still resize while
    // the window is taken down.
    const auto later = qOverload<>(&QTimer::start);
    connect(lst_mp3, &playlist::PlaylistView::shownRowsMoved, m_songsTimer, later);
    connect(m_editor, &playlist::Editor::playlistChanged, m_songsTimer, later);
    playlist::PlaylistModel& model = m_editor->playlistModel();
    connect(&model, &QAbstractItemModel::modelReset, m_songsTimer, later);
    connect(&model, &QAbstractItemModel::rowsInserted, m_songsTimer, later);
    connect(&model, &QAbstractItemModel::rowsRemoved, m_songsTimer, later);
    // Tags come in batches many times a second; the totals, a walk over the
    // whole list, follow a few times a second.
    m_totalsTimer = new QTimer(this);
    m_totalsTimer->setSingleShot(true);
    m_totalsTimer->setInterval(250);
    connect(m_totalsTimer, &QTimer::timeout, this, &frmmain::showSongTotals);
    lst_mp3->setEmptyPartToolTip([this] { return songTotalsText(); });
    m_lastTotals = songTotalsText();
    lst_mp3->setAccessibleDescription(m_lastTotals);
}

void frmmain::setTagSource(tags::TagSource* source)
{
    if (tags::TagSource* old = m_editor->playlistModel().tagSource())
        disconnect(old, nullptr, this, nullptr);
    m_editor->playlistModel().setTagSource(source);
    m_editor->coverModel().setTagSource(source);
    if (source) {
        connect(source, &tags::TagSource::arrived, this, [this] {
            // The rows in sight show what came in; the totals follow.
            m_editor->playlistModel().songsChanged();
            if (List2->isVisible())
                m_editor->coverModel().songsChanged();
            if (!m_totalsTimer->isActive())
                m_totalsTimer->start();
        });
        connect(source, &tags::TagSource::allIn, this, [this] {
            showSongTotals();
            // The two items' checks walk and sort the whole list: made when
            // the menu opens, here only for a menu that is open.
            if (m_playlistMenu->isVisible())
                showSongItems();
        });
    }
    m_wished.reset(); // the new source is asked afresh
    refreshSongs();
}

void frmmain::refreshSongs()
{
    m_songsTimer->stop();
    playlist::PlaylistModel& model = m_editor->playlistModel();
    // A scroll over a list whose tags are all in asks for nothing new.
    const bool asked =
        m_wished && playlist::sameEntries(*m_wished, model.entries()) && m_wishedFolder == m_editor->folder();
    if (asked && !tagsPending()) {
        showSongTotals();
        return;
    }
    const auto [first, last] = lst_mp3->shownRows();
    m_wished = std::make_shared<const playlist::Entries>(model.entries());
    m_wishedFolder = m_editor->folder();
    const quint64 wish = ++m_wishes;
    if (model.count() < kWishOffThreadRows || !model.tagSource()) {
        m_wishHanded = wish;
        model.wantAround(std::max(first, 0), std::max(last, 0));
        showSongTotals();
        return;
    }
    // A long list's wish is made on a worker from one shared copy of the
    // entries; the totals, a walk over the whole list, follow on their timer:
    // neither stalls the interface thread in the Load's turn.
    platform::runAsync(
        this,
        [entries = m_wished, folder = model.listFolder(), first = std::max(first, 0), last = std::max(last, 0),
         also = model.alsoWanted()] {
            return playlist::PlaylistModel::wishAround(*entries, folder, first, last, also);
        },
        [this, wish, source = QPointer<tags::TagSource>(model.tagSource())](std::vector<QByteArray> paths) {
            if (wish != m_wishes)
                return; // a later wish is on its way
            m_wishHanded = wish;
            if (source && source == m_editor->playlistModel().tagSource())
                source->want(std::move(paths));
        });
    if (!m_totalsTimer->isActive())
        m_totalsTimer->start();
}

QString frmmain::songTotalsText() const
{
    const playlist::PlaylistModel& model = m_editor->playlistModel();
    return playlist::totalsText(playlist::totalsOf(model.entries(), model.tagsLookup()));
}

void frmmain::showSongTotals()
{
    m_totalsTimer->stop();
    const QString totals = songTotalsText();
    if (totals == m_lastTotals)
        return;
    m_lastTotals = totals;
    lst_mp3->setAccessibleDescription(totals);
}

void frmmain::setShowTitles(bool on)
{
    m_showTitlesItem->setChecked(on);
    m_editor->playlistModel().setShowTitles(on);
    m_editor->coverModel().setShowTitles(on);
}

void frmmain::showTitlesToggled(bool on)
{
    setShowTitles(on);
    // Remembered for the next start, off the interface thread: the write
    // waits for the disk. One thread, so that the last choice is written
    // last. A state folder that cannot be written costs only that.
    if (m_stateFolder.isEmpty())
        return;
    if (!m_stateWriter) {
        m_stateWriter = std::make_unique<QThreadPool>();
        m_stateWriter->setMaxThreadCount(1);
    }
    platform::runAsync(
        this, [folder = m_stateFolder, on] { return playlist::keepShowTitles(folder, on); }, [](const QString&) {},
        m_stateWriter.get());
}

void frmmain::keepShowTitlesIn(const QString& stateFolder)
{
    m_stateFolder = stateFolder;
    setShowTitles(playlist::readShowTitles(stateFolder));
}

bool frmmain::tagsPending() const
{
    const tags::TagSource* source = m_editor->playlistModel().tagSource();
    // A wish still being made counts: the source knows only the last list.
    return source && (m_wishHanded != m_wishes || source->pending() > 0);
}

void frmmain::showSongItems()
{
    // While tags are still coming in the two would act on part of them:
    // they are off until every file of the list is read.
    const bool in = !tagsPending();
    m_addTitlesItem->setEnabled(in && m_editor->canAddTitlesFromTags());
    m_sortByArtistItem->setEnabled(in && m_editor->canSortByArtistAndAlbum());
}

void frmmain::addTitlesFromTags()
{
    if (!tagsPending())
        m_editor->addTitlesFromTags();
}

void frmmain::sortByArtistAndAlbum()
{
    if (!tagsPending())
        m_editor->sortByArtistAndAlbum();
}
