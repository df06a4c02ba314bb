// The tutorial's stage script: eight lessons of talks (message cards), tasks that wait for
// the player, markers, practice enemies and items, and graded marks.
#pragma once

class object_scene;

constexpr int TUTORIAL_LESSONS_ALL = 8;
constexpr int TUTORIAL_LEAVE = 99;  // the scene dies after 4 frames
constexpr int TUTORIAL_NO_TALK = 256;

// Work fields of the tutorial scene.
struct tutorial_work {
  int& lesson;        // MODE: lesson 0 to 7 (99: leaving)
  int& step_frames;   // CNT: frames in the current step
  int& step;          // FF1: step within the lesson
  int& cards_read;    // FF7: cards of the current conversation read (raised by the cards)
  int& talk_cards;    // FF8: cards of the current conversation; 256 while none is queued
  int& task_done;     // FF6: 1 once the step's task is done (the step ends 60 frames later)
  int& result;        // FF2: what a practice enemy reported when it died, or a counter
  int& repetitions;   // FF3: repetitions of a graded task done
  int& wave;          // FF4: wave counter of lesson 6
  explicit tutorial_work(object_scene& s);
};

// The grade of a scored repetition: (result - base) / step, 0 to 2.
int tutorial_grade(int result, int base, int step);

// Opens the task card of card-message record r; null when the card pool is full.
class object_card;
object_card* open_message_card(object_scene& scene, int record);
// Takes one step of the conversation queue (one card when its delay has passed).
void pop_message_queue(object_scene& scene);
void register_tutorial_script();
