// Placeholder until starting the player lands.
#include "frmmain.h"

struct frmmain::PlayerState {};
// The delete sits here because PlayerState is complete only from its definition above; the class
// itself merely declares the type.
void frmmain::PlayerStateDeleter::operator()(PlayerState* state) const { delete state; }

void frmmain::setupPlayer() { m_player.reset(new PlayerState); }
void frmmain::cmd_play_Click() {}
void frmmain::cmd_player_Click() {}
void frmmain::MinimizePlayer() {}
void frmmain::autoplay() {}
void frmmain::trayLeftClick() {}
