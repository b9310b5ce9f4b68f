// Placeholder until the Browse buttons land.
#include "frmconfig.h"

void frmconfig::cmd_Locate_Click() {}
void frmconfig::cmd_locatemp3_Click() {}
