// The part spawner: every enemy drawn and hit as more than one piece is an owner with
// ENEMY parts that the owner creates on itself. The spawner links the part to its owner,
// places it and gives it its kind's fixed set-up from one table; the part's own behaviour
// takes over on its next update. Chain kinds spawn their next segment from the set-up.
#pragma once
#include "core/object.h"

// Which member of a chain the segment is, and where a column chain changes look.
inline int& seg_split(object_main& o) { return o.FF6; }

// A part of `kind` for `owner` (the caller at every site), set index i; null when the
// ENEMY pool is full. HP equals HP_MAX on return.
object_main* spawn_enemy_part(object_main& caller, object_main* owner, int kind, int index);

// Whether the kind has a set-up row (kinds without one get only the common values).
bool has_part_setup(int kind);
// The kinds that have a row, in table order (tests walk them).
int part_setup_count();
int part_setup_kind(int n);
