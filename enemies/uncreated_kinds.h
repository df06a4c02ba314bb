// The enemy kinds that nothing in the play creates: the spinning carrier and its
// satellites, the scenery panels, the walker hub with its legs and segments, and the
// follower. Their kind numbers stay theirs and an ENEMY given one behaves as the kind says.
#pragma once

void register_uncreated_kinds();
