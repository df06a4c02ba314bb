// Storage for the general work fields and value lists. A behaviour keeps a float, an int,
// an object link or a sprite-sheet pointer in the same field; the value remembers which,
// so nothing is ever punned and no pointer is squeezed into 32 bits.
#pragma once
#include <cstdint>

class object_chr;
class object_main;
class object_scene;
class object_map;
struct sprite_sheet;

// A link to a pool object that may outlive it: the slot stays valid for the whole play,
// but it may hold a new object after its old one went back to EMPTY. get() answers null
// once the slot is EMPTY or holds another object (another ID).
struct obj_link {
  object_chr* ptr = nullptr;
  int id = 0;

  obj_link() = default;
  obj_link(object_chr* p);  // NOLINT: links are assigned from plain pointers everywhere
  obj_link(std::nullptr_t) {}

  object_chr* get() const;
  // The slot itself, whatever it holds now (identity tests, debugging).
  object_chr* raw() const { return ptr; }
  // Typed views; null when the link is gone or the object is of another class.
  object_main* main() const;
  object_scene* scene() const;
  object_map* map() const;
  explicit operator bool() const { return get() != nullptr; }
  object_chr* operator->() const { return get(); }
  bool is(const object_chr* p) const { return p != nullptr && ptr == p && get() != nullptr; }
  void clear() { ptr = nullptr; id = 0; }
};

struct work_value {
  enum class tag : uint8_t { int_v, float_v, link_v, sheet_v };
  tag kind = tag::int_v;
  union {
    int i;
    float f;
    sprite_sheet* sheet;
  } v{0};
  obj_link link;

  work_value() = default;
  work_value(int x) { set_int(x); }               // NOLINT
  work_value(float x) { set_float(x); }           // NOLINT
  work_value(double x) { set_float(static_cast<float>(x)); }  // NOLINT
  work_value(object_chr* p) { set_link(p); }      // NOLINT
  work_value(const obj_link& l) { kind = tag::link_v; link = l; }  // NOLINT
  work_value(sprite_sheet* s) { kind = tag::sheet_v; v.sheet = s; }  // NOLINT
  work_value(std::nullptr_t) { set_link(nullptr); }  // NOLINT

  void set_int(int x) { kind = tag::int_v; v.i = x; link.clear(); }
  void set_float(float x) { kind = tag::float_v; v.f = x; link.clear(); }
  void set_link(object_chr* p) { kind = tag::link_v; v.i = 0; link = obj_link(p); }

  // Reads convert by value when the stored kind differs (0 reads as 0 either way).
  int as_int() const;
  float as_float() const;
  object_chr* obj() const { return kind == tag::link_v ? link.get() : nullptr; }
  object_main* main() const { return kind == tag::link_v ? link.main() : nullptr; }
  sprite_sheet* as_sheet() const { return kind == tag::sheet_v ? v.sheet : nullptr; }
  bool is_float() const { return kind == tag::float_v; }
  bool is_link() const { return kind == tag::link_v; }
};
