// A lower layer reaching up through an angle-bracket include: refused like a quoted one.
#include <game/thing.h>
// A system header of the same form is not the project's and is left alone.
#include <vector>
