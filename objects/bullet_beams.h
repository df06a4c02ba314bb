// Enemy bullets bound to another object: beams with chains of hit links, the bullet that
// flies out from its launcher (bullet_beams.cpp), rotating bars, the snake, auras, hit
// zones and the charge glow (bullet_bars.cpp). All run inside update_bullet_enemy.
#pragma once

class object_chr;
class object_main;

// Registers every SPC of both files with the enemy-bullet dispatch.
void register_beam_behaviours();
// The bars, snake, auras and glows (called by register_beam_behaviours).
void register_bar_behaviours();

// A bullet of this SPC made and launched from the record (cleared, then these fields);
// null when the pool is full.
object_main* beam_fire(const object_main& from, int spc, float x, float y, float angle,
                       float speed, int delay, int look);
// The object a bullet hangs on has ended: dying, in its grave, or no longer there (its
// slot freed or holding another object). Null counts as ended.
bool beam_link_ended(const object_chr* o);
