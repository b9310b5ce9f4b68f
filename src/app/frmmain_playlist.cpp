// Placeholder until the playlist editor lands.
#include "frmmain.h"

struct frmmain::PlaylistState {};
void frmmain::PlaylistStateDeleter::operator()(PlaylistState* state) const { delete state; }

void frmmain::setupPlaylist() { m_playlist.reset(new PlaylistState); }
void frmmain::cmd_add_Click() {}
void frmmain::cmd_delete_Click() {}
void frmmain::lst_mp3_Click() {}
void frmmain::cmd_first_Click() {}
void frmmain::CMD_UP_Click() {}
void frmmain::cmd_down_Click() {}
void frmmain::cmd_last_Click() {}
void frmmain::cmd_Random_Click() {}
void frmmain::cmd_save_Click() {}
void frmmain::cmd_load_Click() {}
int frmmain::playlistCount() const { return 0; }
int frmmain::currentIndex() const { return -1; }
QByteArray frmmain::currentText() const { return {}; }
std::vector<QByteArray> frmmain::playlistEntries() const { return {}; }
bool frmmain::appendEntries(const std::vector<QByteArray>&) { return false; }
