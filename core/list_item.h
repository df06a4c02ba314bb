// One row of a menu list: its built-in label and the text read from a language list file.
#pragma once
#include <string>

struct list_item {
  int tag = 0;
  int item_id = 0;
  std::string label;
  std::string text;
  int extra[5] = {};  // per-row values of single screens
};
