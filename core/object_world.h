// What the object model reads from the scene its objects belong to, and the link an
// object keeps to that scene. The play scene implements object_world; the core reaches
// the play only through it (projection, drawing, the camera), never through the play's
// own header.
#pragma once
#include <cstddef>

class game_main;
class object_camera;

class object_world {
 public:
  // The scene's camera, null while it has none.
  virtual const object_camera* world_camera() const = 0;
  // The screen x of the play area's centre.
  virtual float area_center_x() const = 0;
  // Half the width of the play's view.
  virtual float world_view_width() const = 0;
  // The x the camera follows (the player's; 0 without one).
  virtual float followed_x() const = 0;

 protected:
  ~object_world() = default;
};

// The link from an object to its play. The play's own code (objects, enemies) uses it as
// the game_main* it was given; the core uses world() only. Made from a game_main* where
// game_main is known, so that the core never needs to know what the play is.
class play_link {
 public:
  play_link() = default;
  play_link(std::nullptr_t) {}
  template <class P>
  play_link(P* p) : play_(p), world_(p) {}
  play_link(const play_link&) = default;
  play_link& operator=(const play_link&) = default;

  operator game_main*() const { return play_; }
  game_main* operator->() const { return play_; }
  const object_world* world() const { return world_; }

 private:
  game_main* play_ = nullptr;
  const object_world* world_ = nullptr;
};
