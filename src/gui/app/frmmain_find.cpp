// Find: the finder window, created on first use and afterwards only shown again.
#include "frmmain.h"

#include "finder/findfile.h"


void frmmain::setupFinder() {}

void frmmain::cmd_find_Click()
{
    if (m_ending)
        return;
    if (!m_finder) {
        m_finder = std::make_unique<FindFile>(this);
        m_finder->setPlaylistSink([this](const std::vector<QByteArray>& entries) { return appendEntries(entries); });
        // The finder is modal while shown and the main window carries on once it
        // is hidden. The showing does not spin an event loop of its own: a walk
        // that lets events run would otherwise stay suspended under a second
        // showing, and Find pressed during a hidden walk must let it go on.
        connect(m_finder.get(), &FindFile::finderHidden, m_editor, &playlist::Editor::finderClosed);
        connect(this, &frmmain::programEnding, m_finder.get(), &FindFile::stopForProgramEnd);
        // The songs found are read after the list's own, ready when they are added.
        connect(m_finder.get(), &FindFile::searchFinished, this, [this] {
            m_editor->playlistModel().setAlsoWanted(m_finder->results());
            m_wished.reset();
            refreshSongs();
        });
    }
    m_finder->show();
    m_finder->raise();
    m_finder->activateWindow();
}
