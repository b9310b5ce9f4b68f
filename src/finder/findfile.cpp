#include "findfile.h"
