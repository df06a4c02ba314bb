// The number of stages: stage 1 to STAGE_COUNT, the last of them ending the game or starting
// the next loop. The bounds that only follow it (the start stages a replay may name, the
// first scene a stage select row starts, the stage select's rows, the grids drawn a row a
// stage) are derived from it. Those a stored file or the play itself fixes keep their own
// numbers: play/README.md ("Adding a stage", step 7) lists them.
#pragma once

constexpr int STAGE_COUNT = 6;
