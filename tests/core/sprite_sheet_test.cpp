// Cutting a sheet's cells: a picture too small for its cells is named on standard error, once,
// whatever the sheet (a whole-screen title, the player's craft, a stage map); a right-size
// picture is not, even where its layout places cells beyond it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/cell_tables.h"
#include "core/game_frame.h"
#include "platform/graphics.h"
#include "../support/kit_suite.h"
#include "../support/temp_program_dir.h"

namespace sheet_cut {

class SheetCut : public with_kit<TempProgramDir> {
 protected:
  // An opaque picture of w x h at the game path `game_path` (its '\' the folders).
  void write_picture(std::string game_path, int w, int h) const {
    for (char& ch : game_path)
      if (ch == '\\') ch = '/';
    std::filesystem::create_directories(std::filesystem::path(path(game_path)).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 120, 200));
    ASSERT_EQ(SDL_SaveBMP(s, path(game_path).c_str()), 0);
    SDL_FreeSurface(s);
  }
};

TEST_F(SheetCut, APictureTooSmallForItsCellsIsNamedOnce) {
  struct sheet_case {
    const cells::sheet_layout& layout;
    bool half;             // written at half its width and height
    const char* line;      // what standard error says (nullptr: nothing)
  } cases[] = {
      {cells::menu_title_sheets[0], true,
       "taliverne: data_02/menu_title_01.bmp: the picture is 640 x 360, too small for the cell of "
       "1280 x 720 at 0, 0; the cells outside it draw nothing\n"},
      {cells::menu_title_sheets[1], false, nullptr},
      {cells::jiki_002_sheet, true, nullptr},  // some cells fit: the first that does not is named
      {cells::map_st_01_01_sheet, true, nullptr},
      {cells::map_st_01_02_sheet, false, nullptr},
      // Its layout puts three cells far below the picture on purpose: only a picture smaller
      // than the layout says is at fault.
      {cells::efx_message_sheet, false, nullptr},
      {cells::efx_message_sheet, true,
       "taliverne: data/efx_message.bmp: the picture is 128 x 128, too small for the cell of "
       "256 x 128 at 0, 0; the cells outside it draw nothing\n"},
  };
  for (const sheet_case& c : cases) {
    const int w = c.half ? c.layout.width / 2 : c.layout.width;
    const int h = c.half ? c.layout.height / 2 : c.layout.height;
    write_picture(c.layout.path, w, h);
    std::string said;
    for (int round = 0; round < 2; ++round) {
      game_frame screen;
      testing::internal::CaptureStderr();
      ASSERT_NE(screen.load_sheet_cells(c.layout), nullptr) << c.layout.path;
      said += testing::internal::GetCapturedStderr();
    }
    std::string shown = c.layout.path;
    for (char& ch : shown)
      if (ch == '\\') ch = '/';
    if (c.line) {
      EXPECT_EQ(said, c.line);
    } else if (c.half) {
      // One line, naming the file and its real size.
      const std::string head = "taliverne: " + shown + ": the picture is " + std::to_string(w) +
                               " x " + std::to_string(h) + ", too small for the cell of ";
      EXPECT_EQ(said.rfind(head, 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    } else {
      EXPECT_EQ(said, "") << shown;
    }
  }
}

}  // namespace sheet_cut
