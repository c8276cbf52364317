// A lower layer reaching up: the check must refuse this include.
#include "game/thing.h"
