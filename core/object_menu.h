// One entry object of a menu's entry list: the title keeps each row's label (in `name`)
// and comment text here. Entries retire by themselves a few frames after they are made.
#pragma once
#include <string>

#include "core/object.h"

class game_menu;

class object_menu : public object_chr {
 public:
  // A fresh entry: prepared as kind 15, SPC 0, state SET, no picture.
  object_menu();
  object_menu(const object_menu& o) = default;
  object_menu& operator=(const object_menu& o) = default;

  // SET -> LIVE -> DEATH -> GRAVE in the first update, EMPTY seven updates after it was made.
  void update() override;

  std::string text;
  int menu_i1 = 0;
  int menu_i2 = 0;
  game_menu* menu = nullptr;  // the title leaves it unset
};
