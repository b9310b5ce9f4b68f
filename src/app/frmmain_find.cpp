// Placeholder until the finder lands.
#include "frmmain.h"

#include "finder/findfile.h"

void frmmain::setupFinder() {}
void frmmain::cmd_find_Click() {}
