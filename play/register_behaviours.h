// Every behaviour family registers its update functions into the dispatch table here, once,
// before the first play. Registration is an explicit call because a static library drops
// objects that nothing references.
#pragma once

void register_play_behaviours();
