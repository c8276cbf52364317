// A folder no row of the table names.
#include "engine/clock.h"
