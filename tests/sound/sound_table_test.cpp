// Sound clips and sound tables over the mixer.
#include "core/sound.h"

#include <functional>

#include "tests/sound/sound_test_fixture.h"

namespace {

// Thrown by the exit hook, so a fatal load returns to the test with its status instead of ending
// the process.
struct exit_called {
  int status;
};

class sound_table_test : public sound_test {
 protected:
  void SetUp() override {
    sound_test::SetUp();
    // Every exit request becomes an exception carrying its status.
    pf::set_exit_hook([](int status) { throw exit_called{status}; });
    // Both master levels start at full, so every level depends only on the case.
    bgm_volume = 1.0f;
    se_volume = 1.0f;
  }
  void TearDown() override {
    // The hook is removed so later tests do not throw.
    pf::set_exit_hook(nullptr);
    sound_test::TearDown();
  }
  // A loaded music clip of `frames` frames at full level.
  sound_clip loaded_clip(int frames = 44100) {
    EXPECT_TRUE(sound_fixtures::write_wav(file("music.wav"), 44100, 2,
                                          sound_fixtures::tone(44100, 2, frames, 500.0, 16000)));
    sound_clip clip;
    // Base volume 1.0, so the clip plays at its written level.
    load_sound_clip(clip, game_path("music.wav"), 1.0f);
    return clip;
  }
};

TEST_F(sound_table_test, kit_volume_is_truncated_in_single_precision) {
  struct volume_case {
    float v, base, master;
    int expected;
  };
  // Worked: 0.8 × 0.8 × 0.7 = 0.448, and × 255 = 114.2, giving 114. Also 1.05 × 255 = 267.75 gives
  // 267, and -0.02 × 255 = -5.1 gives -5. Truncation is toward zero and the result is not clamped.
  for (const volume_case c : {volume_case{0.8f, 0.8f, 0.7f, 114}, volume_case{1.0f, 1.0f, 1.0f, 255},
                              volume_case{1.0f, 0.8f, 0.0f, 0}, volume_case{1.05f, 1.0f, 1.0f, 267},
                              volume_case{-0.02f, 1.0f, 1.0f, -5}}) {
    EXPECT_EQ(sound_volume(c.v, c.base, c.master), c.expected) << c.v << " " << c.base << " " << c.master;
  }
}

TEST_F(sound_table_test, a_fade_out_by_0_02_from_1_empties_the_clip_on_call_51) {
  sound_clip clip = loaded_clip();
  clip.volume = 1.0f;
  // Fifty float steps of 0.02 from 1.0 still leave the volume at or above 0, so the clip stays
  // loaded.
  for (int i = 1; i <= 50; ++i) {
    fade_sound_clip(clip, 0.02f);
    ASSERT_NE(clip.handle, -1) << "call " << i;
  }
  EXPECT_GE(clip.volume, 0.0f);
  // The 51st step drops below 0, which releases the voice and clears the file name.
  fade_sound_clip(clip, 0.02f);
  EXPECT_LT(clip.volume, 0.0f);
  EXPECT_EQ(clip.handle, -1);
  EXPECT_TRUE(clip.file_name.empty());
  EXPECT_EQ(pf::sound_voice_count(), 0);
  fade_sound_clip(clip, 0.02f);  // empty: nothing
  EXPECT_EQ(clip.handle, -1);
}

TEST_F(sound_table_test, a_fade_in_by_minus_0_1_from_0_95_ends_at_1_05) {
  sound_clip clip = loaded_clip();
  clip.volume = 0.95f;
  // A negative step raises the volume: 0.95 + 0.1.
  fade_sound_clip(clip, -0.1f);
  EXPECT_EQ(clip.volume, 0.95f + 0.1f);
  EXPECT_NEAR(clip.volume, 1.05f, 1e-6f);
  // Once above 1, a further fade-in leaves the volume unchanged and keeps the clip loaded.
  fade_sound_clip(clip, -0.1f);
  EXPECT_EQ(clip.volume, 0.95f + 0.1f);
  EXPECT_NE(clip.handle, -1);
}

TEST_F(sound_table_test, music_at_master_0_becomes_audible_without_restarting) {
  sound_clip clip = loaded_clip();
  // With master 0 the music plays silently, but its voice is live and advancing.
  bgm_volume = 0.0f;
  play_bgm(clip, 0, 1.0f, 0);
  EXPECT_EQ(peak(mix(1000)), 0);
  EXPECT_TRUE(pf::check_sound_mem(clip.handle));
  // Raising the master lifts the running voice without restarting it, so the position goes on from
  // 1000 to 2000.
  set_bgm_volume(clip, 1.0f);
  EXPECT_EQ(bgm_volume, 1.0f);
  EXPECT_NEAR(peak(mix(1000)), 16000, 3);
  EXPECT_EQ(pf::get_current_position_sound_mem(clip.handle), 2000);
}

TEST_F(sound_table_test, play_bgm_starts_at_its_second_and_loops_from_its_loop_point) {
  // 44100 × 21 / 2 = 463050 mono frames, 10.5 s.
  ASSERT_TRUE(sound_fixtures::write_ogg(file("stage.ogg"), 44100, 1, 44100 * 21 / 2, 0.0f));
  sound_clip clip;
  load_sound_clip(clip, game_path("stage.ogg"), 1.0f);
  EXPECT_EQ(clip.file_name, game_path("stage.ogg"));
  EXPECT_EQ(clip.base_volume, 1.0f);
  // Second 10 is frame 441000. A 5000 ms loop point is frame 220500.
  play_bgm(clip, 10, 1.0f, 5000);
  EXPECT_EQ(pf::get_current_position_sound_mem(clip.handle), 441000);
  const int64_t total = pf::get_sound_total_frames(clip.handle);
  ASSERT_EQ(total, 463050);
  // The remaining 22050 frames plus 100 wrap to the loop point, ending at 220600.
  mix(static_cast<int>(total - 441000) + 100);
  EXPECT_EQ(pf::get_current_position_sound_mem(clip.handle), 220500 + 100);
  EXPECT_TRUE(pf::check_sound_mem(clip.handle));

  // Played once (-1): it stops at the end.
  play_bgm(clip, 10, 1.0f, -1);
  mix(static_cast<int>(total - 441000) + 100);
  EXPECT_FALSE(pf::check_sound_mem(clip.handle));
  // Stopping releases the clip entirely.
  stop_sound_clip(clip);
  EXPECT_EQ(clip.handle, -1);
  EXPECT_TRUE(clip.file_name.empty());
}

TEST_F(sound_table_test, loading_over_a_clip_releases_the_old_sound) {
  sound_clip clip = loaded_clip();
  const int old = clip.handle;
  clip.volume = 0.3f;
  // Reloading keeps the clip's volume, takes the new base and releases the old voice, so one voice
  // remains.
  load_sound_clip(clip, game_path("music.wav"), 0.5f);
  EXPECT_NE(clip.handle, old);
  EXPECT_EQ(clip.volume, 0.3f);
  EXPECT_EQ(clip.base_volume, 0.5f);
  EXPECT_EQ(pf::sound_voice_count(), 1);
}

TEST_F(sound_table_test, play_se_twice_in_a_frame_sounds_once_from_the_start) {
  ASSERT_TRUE(sound_fixtures::write_wav(file("wav_hit.wav"), 44100, 2,
                                        sound_fixtures::tone(44100, 2, 2000, 700.0, 10000)));
  sound_table table = make_sound_table();
  ASSERT_EQ(table.size(), 128u);
  load_sound_entry(table[1], game_path("wav_hit.wav"), 1.0f);
  // A full first play, kept as the reference.
  play_se(table[1], 1.0f);
  const std::vector<int16_t> once = mix(2000);

  play_se(table[1], 1.0f);
  mix(500);
  // Repeated calls before mixing restart the same sound from its start, and the last factor given
  // is kept.
  play_se(table[1], 0.5f);
  play_se(table[1], 1.0f);
  EXPECT_EQ(table[1].factor, 1.0f);
  // Equal to the first play, so the repeats neither stacked nor kept the earlier position.
  EXPECT_EQ(mix(2000), once);

  // Entries never loaded hold handle 0: playing them does nothing.
  play_se(table[2], 1.0f);
  EXPECT_EQ(table[2].handle, 0);
  EXPECT_EQ(table[2].factor, 1.0f);
  EXPECT_EQ(peak(mix(100)), 0);
}

TEST_F(sound_table_test, menu_sounds_fill_their_ids_with_their_base_volumes) {
  const char* names[] = {"wav_cursor.wav", "wav_select_ok.wav", "wav_select_cancel.wav",
                         "wav_result.wav", "wav_clic.wav",      "wav_buzzer.wav",
                         "wav_metal_02.wav"};
  for (const char* n : names)
    ASSERT_TRUE(sound_fixtures::write_wav(file(n), 44100, 1, sound_fixtures::tone(44100, 1, 100, 900.0, 3000)));
  sound_table table = make_sound_table();
  // Each of the seven names goes to its own id.
  load_menu_sounds(table);
  const int ids[] = {SE_CURSOR, SE_SELECT_OK, SE_SELECT_CANCEL, SE_RESULT, SE_CLIC, SE_BUZZER, SE_METAL_02};
  for (int id : ids) {
    EXPECT_GT(table[id].handle, 0) << id;
    // SE_SELECT_CANCEL gets 0.6, every other menu sound 0.8. The factor stays 0 until played.
    EXPECT_EQ(table[id].base_volume, id == SE_SELECT_CANCEL ? 0.6f : 0.8f) << id;
    EXPECT_EQ(table[id].factor, 0.0f);
  }
  int loaded = 0;
  for (const sound_entry& e : table) loaded += e.handle != 0;
  // No other entry is loaded.
  EXPECT_EQ(loaded, 7);
}

TEST_F(sound_table_test, a_sound_that_cannot_be_loaded_ends_the_program) {
  struct fatal_case {
    const char* what;
    std::function<void()> load;
    std::string caption;
  };
  sound_clip clip;
  sound_entry entry;
  sound_table table = make_sound_table();
  // No sound files exist, so the menu case fails at its first name.
  const fatal_case cases[] = {
      {"clip", [&] { load_sound_clip(clip, "sound\\qv_missing.ogg", 1.0f); }, "sound\\qv_missing.ogg"},
      {"entry", [&] { load_sound_entry(entry, "sound\\wav_missing.wav", 0.7f); }, "sound\\wav_missing.wav"},
      {"menu", [&] { load_menu_sounds(table); }, "sound\\wav_cursor.wav"},
  };
  for (const fatal_case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      c.load();
    } catch (const exit_called& e) {
      status = e.status;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The exit hook must be reached with status 0.
    EXPECT_EQ(status, 0);
    // The fixed error text and the path as the game wrote it must both appear.
    EXPECT_NE(err.find("ファイル読み込みエラー"), std::string::npos) << err;
    EXPECT_NE(err.find(c.caption), std::string::npos) << err;
  }
  // The failed clip stays empty, and the entry keeps base volume 0.
  EXPECT_EQ(clip.handle, -1);
  EXPECT_EQ(entry.base_volume, 0.0f);
}

}  // namespace
