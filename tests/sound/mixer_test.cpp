// The mixer under the platform layer, driven through its test seam.
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/files.h"
#include "platform/sound_decode.h"
#include "tests/sound/sound_test_fixture.h"

namespace {

using sound_fixtures::write_ogg;
using sound_fixtures::write_wav;

// left = i, right = -i: every output frame tells which input frame it came from.
std::vector<int16_t> ramp(int frames) {
  // Interleaved stereo: frame i occupies values 2i and 2i+1, so ramp(1000) returns 2000 samples.
  // Every call here asks for at most 4410 frames, so frame indices fit in int16.
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * static_cast<size_t>(i)] = static_cast<int16_t>(i);
    s[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(-i);
  }
  return s;
}

// Compares `values` samples, not frames, so stereo callers pass twice the frame count. With 0
// values the result is 0.
int max_diff(const int16_t* a, const int16_t* b, int values) {
  int d = 0;
  // The int16 operands promote to int before subtracting, so even 32767 minus -32768 cannot wrap.
  for (int i = 0; i < values; ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// Root mean square over `values` samples. max(values, 1) makes an empty span give 0 instead of
// dividing by zero.
double rms(const int16_t* a, int values) {
  double s = 0.0;
  for (int i = 0; i < values; ++i) s += static_cast<double>(a[i]) * a[i];
  return std::sqrt(s / std::max(values, 1));
}

using mixer_test = sound_test;

// One volume setting paired with the linear gain the mixer must apply for it.
struct level_case {
  int volume;
  double gain;  // (volume / 255)^2
};

// The tone is reloaded for every case and deleted at its end, so each volume starts from a fresh
// voice at frame 0.
TEST_F(mixer_test, tone_is_heard_at_the_level_of_its_volume) {
  const std::vector<int16_t> in = sound_fixtures::tone(44100, 2, 4410, 1000.0, 20000);
  ASSERT_TRUE(write_wav(file("tone.wav"), 44100, 2, in));
  // Worked gains: 128 gives (128/255)^2 ≈ 0.252, so the 20000 peak mixes to about 5039. 40 gives ≈
  // 0.0246, about 492. 0 must give silence.
  for (const level_case c : {level_case{255, 1.0}, level_case{128, (128.0 / 255) * (128.0 / 255)},
                             level_case{40, (40.0 / 255) * (40.0 / 255)}, level_case{0, 0.0}}) {
    SCOPED_TRACE(c.volume);
    const int h = pf::load_sound_mem(game_path("tone.wav"));
    ASSERT_GT(h, 0);
    EXPECT_EQ(pf::get_sound_total_frames(h), 4410);
    // The volume is set before play. PlayType::back returns at once and leaves the advancing to
    // mix(), unlike normal, which the device test shows waiting for the end.
    pf::change_volume_sound_mem(c.volume, h);
    ASSERT_TRUE(pf::play_sound_mem(h, pf::PlayType::back));
    // Exactly the sound's 4410 frames, so output sample i lines up with input sample i.
    const std::vector<int16_t> out = mix(4410);
    int worst = 0;
    // Each sample is checked against its own rounded, scaled input. The tolerance of 1 allows the
    // mixer to round differently.
    for (size_t i = 0; i < in.size(); ++i)
      worst = std::max(worst, std::abs(out[i] - static_cast<int>(std::lround(in[i] * c.gain))));
    EXPECT_LE(worst, 1);
    EXPECT_NEAR(peak(out), 20000 * c.gain, 2.0);
    pf::delete_sound_mem(h);
  }
}

TEST_F(mixer_test, voices_add_up_and_volume_clamps) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(1000)));
  const int a = pf::load_sound_mem(game_path("ramp.wav"));
  const int b = pf::load_sound_mem(game_path("ramp.wav"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Two loads of one file must give two handles with independent voices, or the sum below would
  // not be two voices.
  ASSERT_NE(a, b);
  pf::change_volume_sound_mem(1000, a);  // above the range: full volume
  pf::play_sound_mem(a, pf::PlayType::back);
  pf::play_sound_mem(b, pf::PlayType::back);
  const std::vector<int16_t> out = mix(1000);
  // At frame 500 each voice contributes 500: a is clamped to full volume and b is at full by
  // default. The exact sum 1000 / -1000 shows voices add without any scaling.
  EXPECT_EQ(out[2 * 500], 1000);
  EXPECT_EQ(out[2 * 500 + 1], -1000);
}

TEST_F(mixer_test, other_rates_and_mono_are_converted_to_the_mixer_rate) {
  // 2205 mono frames at 22050 Hz last 0.1 s, which is 4410 frames at the 44100 mixer rate.
  std::vector<int16_t> mono(2205);
  for (int i = 0; i < 2205; ++i) mono[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  ASSERT_TRUE(write_wav(file("mono.wav"), 22050, 1, mono));
  const int h = pf::load_sound_mem(game_path("mono.wav"));
  ASSERT_GT(h, 0);
  EXPECT_EQ(pf::get_sound_total_frames(h), 4410);
  pf::play_sound_mem(h, pf::PlayType::back);
  const std::vector<int16_t> out = mix(4410);
  // Only even output frames fall on a source frame: output frame j carries source frame j/2. The
  // loop stops at 4400, so the last ten frames go unchecked.
  for (int j = 0; j < 4400; j += 2) {
    ASSERT_EQ(out[2 * static_cast<size_t>(j)], j / 2) << j;
    // Odd frames sit between source k and k+1, so either value is accepted. Example: j=10 gives 5
    // on the even frame and 5 or 6 on the odd one.
    ASSERT_NEAR(out[2 * static_cast<size_t>(j + 1)], j / 2 + 0.5, 0.5) << j;
    // Mono goes to both channels equally.
    ASSERT_EQ(out[2 * static_cast<size_t>(j)], out[2 * static_cast<size_t>(j) + 1]) << j;
  }
}

TEST_F(mixer_test, a_loop_restarts_at_its_loop_point) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(4410)));
  const int h = pf::load_sound_mem(game_path("ramp.wav"));
  ASSERT_GT(h, 0);
  ASSERT_TRUE(pf::play_sound_mem(h, pf::PlayType::loop));
  // The loop point is in milliseconds: 50 ms × 44100 / 1000 = 2205. It is set after play has
  // started.
  ASSERT_TRUE(pf::set_loop_pos_sound_mem(50, h));  // 2205 frames
  std::vector<int16_t> out = mix(4410);
  // The first pass runs all 4410 frames from the top; the loop point is used only after the end.
  EXPECT_EQ(out[2 * 4409], 4409);
  out = mix(10);
  // The next mix resumes at frame 2205, and ten frames later the position reads 2215.
  EXPECT_EQ(out[0], 2205);
  EXPECT_EQ(out[1], -2205);
  EXPECT_EQ(out[2 * 9], 2214);
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 2215);
  EXPECT_TRUE(pf::check_sound_mem(h));

  // A loop point past the end loops from the start.
  ASSERT_TRUE(pf::set_loop_pos_sound_mem(5000, h));
  // 4410 - 2215 = 2195 frames bring the voice to its end, so the next frame is the first looped
  // one.
  mix(4410 - 2215);
  out = mix(3);
  // 5000 ms lies beyond the 100 ms sound, so the wrap goes to frame 0 and frame 1 follows.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 1);
  // A negative loop point is refused.
  EXPECT_FALSE(pf::set_loop_pos_sound_mem(-1, h));
}

TEST_F(mixer_test, a_set_position_is_honoured_and_stop_keeps_it) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(4410)));
  const int h = pf::load_sound_mem(game_path("ramp.wav"));
  // Unlike the loop point, this position is in frames. It is set while the sound is not playing.
  ASSERT_TRUE(pf::set_current_position_sound_mem(1000, h));
  // The third argument false plays from the current position instead of the top.
  ASSERT_TRUE(pf::play_sound_mem(h, pf::PlayType::back, false));
  std::vector<int16_t> out = mix(100);
  EXPECT_EQ(out[0], 1000);
  // The position advances one per mixed frame: 1000 + 100.
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 1100);

  pf::stop_sound_mem(h);
  EXPECT_FALSE(pf::check_sound_mem(h));
  // A stopped voice adds nothing but keeps its place.
  out = mix(50);
  EXPECT_EQ(peak(out), 0);
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 1100);

  pf::play_sound_mem(h, pf::PlayType::back, false);
  // Resuming with false picks up at 1100. The next call with true rewinds to 0.
  EXPECT_EQ(mix(1)[0], 1100);
  pf::play_sound_mem(h, pf::PlayType::back, true);
  EXPECT_EQ(mix(1)[0], 0);

  // Past the end: clamped, and a single play from there is over at once.
  ASSERT_TRUE(pf::set_current_position_sound_mem(1'000'000, h));
  // The position is clamped to the sound's 4410 frames, and the call still reports success.
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 4410);
  // Negative positions are refused.
  EXPECT_FALSE(pf::set_current_position_sound_mem(-5, h));
}

TEST_F(mixer_test, a_single_play_ends_and_rewinds) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(300)));
  const int h = pf::load_sound_mem(game_path("ramp.wav"));
  pf::play_sound_mem(h, pf::PlayType::back);
  // 300 frames of sound followed by 10 frames past the end.
  const std::vector<int16_t> out = mix(310);
  EXPECT_EQ(out[2 * 299], 299);
  // mix() pre-fills the buffer with 12345, so reading 0 here shows the mixer wrote silence past
  // the end.
  EXPECT_EQ(out[2 * 300], 0);
  EXPECT_FALSE(pf::check_sound_mem(h));
  // A single play rewinds to 0 when it finishes.
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 0);
  // Not from the top after the end plays it again from the start.
  pf::play_sound_mem(h, pf::PlayType::back, false);
  // Value index 2 is the left sample of the second frame, which is 1, so playback restarted at
  // frame 0.
  EXPECT_EQ(mix(2)[2], 1);
}

TEST_F(mixer_test, releasing_a_playing_voice_is_safe_and_its_handle_dies) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(4000)));
  const int a = pf::load_sound_mem(game_path("ramp.wav"));
  const int b = pf::load_sound_mem(game_path("ramp.wav"));
  pf::play_sound_mem(a, pf::PlayType::loop);
  pf::play_sound_mem(b, pf::PlayType::loop);
  // Both voices now stand at frame 100.
  mix(100);
  pf::delete_sound_mem(a);
  std::vector<int16_t> out = mix(1);
  // With a still mixing, this sample would read 200.
  EXPECT_EQ(out[0], 100);  // b alone
  EXPECT_FALSE(pf::check_sound_mem(a));
  // A dead handle reports position -1.
  EXPECT_EQ(pf::get_current_position_sound_mem(a), -1);
  EXPECT_FALSE(pf::play_sound_mem(a, pf::PlayType::back));
  pf::delete_sound_mem(a);  // twice: harmless
  // Only b remains.
  EXPECT_EQ(pf::sound_voice_count(), 1);

  // The freed slot is reused under a new handle; the old one cannot reach it.
  const int c = pf::load_sound_mem(game_path("ramp.wav"));
  ASSERT_GT(c, 0);
  // The new handle differs from a even if it takes a's slot, so calls through a must miss c.
  EXPECT_NE(c, a);
  // If a still reached c, volume 0 or stop would silence c and break the sum below.
  pf::change_volume_sound_mem(0, a);
  pf::stop_sound_mem(a);
  pf::play_sound_mem(c, pf::PlayType::back);
  out = mix(1);
  // b is at frame 101 and c at frame 0, which contributes 0.
  EXPECT_EQ(out[0], 101 + 0);

  // None of these handles names a live voice. Every call must refuse them or ignore them without
  // touching b or c.
  for (int bad : {0, -1, 1, 1 << 20}) {
    EXPECT_FALSE(pf::play_sound_mem(bad, pf::PlayType::back)) << bad;
    EXPECT_FALSE(pf::check_sound_mem(bad));
    pf::stop_sound_mem(bad);
    pf::change_volume_sound_mem(10, bad);
    pf::delete_sound_mem(bad);
  }
  // Only b and c remain.
  EXPECT_EQ(pf::sound_voice_count(), 2);
}

TEST_F(mixer_test, voices_are_loaded_and_released_while_another_thread_mixes) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(2000)));
  ASSERT_TRUE(write_ogg(file("music.ogg"), 44100, 2, 8000));
  std::atomic<bool> stop{false};
  std::thread mixer_thread([&] {
    // One 256-frame stereo block, reused on each pass of the mixer thread.
    std::vector<int16_t> buf(256 * 2);
    while (!stop.load()) pf::sound_mix_for_test(buf.data(), 256);
  });
  // Every third round loads the Ogg, so streamed voices are also released while being mixed.
  for (int i = 0; i < 60; ++i) {
    const int w = pf::load_sound_mem(game_path("ramp.wav"));
    const int o = pf::load_sound_mem(game_path(i % 3 == 0 ? "music.ogg" : "ramp.wav"));
    pf::play_sound_mem(w, pf::PlayType::loop);
    pf::play_sound_mem(o, pf::PlayType::loop);
    // i*50 reaches 2950, past the 2000-frame WAV from i=41, so clamped positions are also
    // exercised.
    pf::set_current_position_sound_mem(i * 50, o);
    // Yielding gives the mixer thread a chance to run while both voices are live.
    std::this_thread::yield();
    pf::delete_sound_mem(o);
    pf::delete_sound_mem(w);
  }
  // Joining after stop ensures no mix is running when the voice count is checked.
  stop = true;
  mixer_thread.join();
  EXPECT_EQ(pf::sound_voice_count(), 0);
}

TEST_F(mixer_test, an_ogg_streams_and_loops_from_its_loop_point) {
  ASSERT_TRUE(write_ogg(file("music.ogg"), 44100, 2, 22050));
  const int h = pf::load_sound_mem(game_path("music.ogg"));
  ASSERT_GT(h, 0);
  EXPECT_EQ(pf::get_sound_total_frames(h), 22050);
  ASSERT_TRUE(pf::play_sound_mem(h, pf::PlayType::loop));
  // 100 ms is 4410 frames.
  ASSERT_TRUE(pf::set_loop_pos_sound_mem(100, h));  // 4410 frames
  const std::vector<int16_t> first = mix(22050);
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 22050);
  // 44100 values cover all 22050 stereo frames. An RMS above 3000 shows real sound, not silence.
  EXPECT_GT(rms(first.data(), 44100), 3000.0);
  const std::vector<int16_t> again = mix(4410);
  // After the end the voice wraps to 4410, and 4410 more frames leave it at 8820.
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 8820);
  EXPECT_TRUE(pf::check_sound_mem(h));
  // After the end it continues exactly where the loop point is.
  EXPECT_LE(max_diff(again.data(), first.data() + 2 * 4410, 2 * 4410), 2);
}

TEST_F(mixer_test, an_ogg_honours_a_set_position_and_ends_a_single_play) {
  ASSERT_TRUE(write_ogg(file("music.ogg"), 44100, 2, 22050));
  const int h = pf::load_sound_mem(game_path("music.ogg"));
  pf::play_sound_mem(h, pf::PlayType::back);
  // The extra 100 frames are silence; the last 200 values checked below are exactly those frames.
  const std::vector<int16_t> whole = mix(22050 + 100);
  EXPECT_FALSE(pf::check_sound_mem(h));
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 0);
  EXPECT_EQ(peak(std::vector<int16_t>(whole.end() - 200, whole.end())), 0);

  // The position is set after the single play ended and rewound.
  ASSERT_TRUE(pf::set_current_position_sound_mem(11025, h));
  pf::play_sound_mem(h, pf::PlayType::back, false);
  const std::vector<int16_t> part = mix(2000);
  // 11025 + 2000 frames.
  EXPECT_EQ(pf::get_current_position_sound_mem(h), 13025);
  // Offset 2 * 11025 values, where frame 11025 begins in the full playback. Each sample may differ
  // by up to 2.
  EXPECT_LE(max_diff(part.data(), whole.data() + 2 * 11025, 2 * 2000), 2);
}

TEST_F(mixer_test, an_ogg_at_another_rate_counts_mixer_frames) {
  struct rate_case {
    int rate, channels, src_frames;
    int64_t mixer_frames;
  };
  // Worked counts: 11025 mono frames at 22050 Hz is 0.5 s, giving 22050 mixer frames. 12000 frames
  // at 48000 Hz is 0.25 s, giving 11025 mixer frames.
  for (const rate_case c : {rate_case{22050, 1, 11025, 22050}, rate_case{48000, 2, 12000, 11025}}) {
    SCOPED_TRACE(c.rate);
    ASSERT_TRUE(write_ogg(file("other.ogg"), c.rate, c.channels, c.src_frames));
    const int h = pf::load_sound_mem(game_path("other.ogg"));
    ASSERT_GT(h, 0);
    EXPECT_EQ(pf::get_sound_total_frames(h), c.mixer_frames);
    pf::play_sound_mem(h, pf::PlayType::loop);
    const int n = static_cast<int>(c.mixer_frames);
    const std::vector<int16_t> out = mix(n);
    EXPECT_GT(rms(out.data(), 2 * n), 3000.0);
    // Both cases must produce equal left and right samples on every frame.
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i;
    const std::vector<int16_t> again = mix(200);
    // The whole sound was mixed exactly once, so the loop wrapped and 200 more frames leave the
    // position at 200.
    EXPECT_EQ(pf::get_current_position_sound_mem(h), 200);
    // The second pass must reproduce the start of the first within 2 per sample.
    EXPECT_LE(max_diff(again.data(), out.data(), 400), 2);
    pf::delete_sound_mem(h);
  }
}

// A chained file plays every link at the link's own rate, one after the other, as each
// link sounds alone; a loop point and a set position in a later link work as in any file.
TEST_F(mixer_test, a_chained_ogg_plays_every_link_at_its_own_rate) {
  struct link {
    int rate, channels, src_frames;
  };
  // Every link lasts 0.2 s, for example 9600 frames at 48000 Hz, so each counts 8820 mixer frames.
  const std::vector<std::vector<link>> chains = {
      {{44100, 2, 8820}, {22050, 1, 4410}},
      {{22050, 2, 4410}, {48000, 2, 9600}, {44100, 1, 8820}},
      {{48000, 1, 9600}, {48000, 2, 9600}},
  };
  for (size_t n = 0; n < chains.size(); ++n) {
    SCOPED_TRACE("chain " + std::to_string(n));
    std::vector<uint8_t> chained;
    std::vector<int> alone;
    std::vector<int64_t> starts;
    int64_t total = 0;
    for (size_t k = 0; k < chains[n].size(); ++k) {
      const link& l = chains[n][k];
      const std::string name = "link" + std::to_string(k) + ".ogg";
      ASSERT_TRUE(write_ogg(file(name), l.rate, l.channels, l.src_frames, 0.2f, 100 + static_cast<int>(k)));
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(pf::read_file(game_path(name), bytes));
      // The Ogg files are joined byte for byte into one chained stream.
      chained.insert(chained.end(), bytes.begin(), bytes.end());
      alone.push_back(pf::load_sound_mem(game_path(name)));
      ASSERT_GT(alone.back(), 0);
      // starts[k] is the link's first mixer frame in the chain: 0, 8820, 17640 and so on.
      starts.push_back(total);
      total += pf::get_sound_total_frames(alone.back());
    }
    ASSERT_TRUE(pf::write_file_atomic(game_path("chain.ogg"), chained.data(), chained.size()));
    const int h = pf::load_sound_mem(game_path("chain.ogg"));
    ASSERT_GT(h, 0);
    // The chain's length is the sum of its links' mixer frames.
    ASSERT_EQ(pf::get_sound_total_frames(h), total);

    // Each link alone, then the chain once through: the same sound, link after link.
    std::vector<std::vector<int16_t>> heard;
    for (int a : alone) {
      pf::play_sound_mem(a, pf::PlayType::back);
      // Each link is mixed alone for exactly its own length, as a reference.
      heard.push_back(mix(static_cast<int>(pf::get_sound_total_frames(a))));
      // Stopping keeps this voice out of the chain's mix that follows.
      pf::stop_sound_mem(a);
    }
    pf::play_sound_mem(h, pf::PlayType::back, false);  // from where a fresh load stands
    // 100 extra frames at the end are checked for silence below.
    const std::vector<int16_t> whole = mix(static_cast<int>(total) + 100);
    EXPECT_FALSE(pf::check_sound_mem(h));
    for (size_t k = 0; k < heard.size(); ++k) {
      SCOPED_TRACE("link " + std::to_string(k));
      const int values = static_cast<int>(heard[k].size());
      // The RMS check shows each link's stretch holds sound, not a silent match.
      EXPECT_GT(rms(whole.data() + 2 * starts[k], values), 3000.0);
      EXPECT_LE(max_diff(whole.data() + 2 * starts[k], heard[k].data(), values), 2);
    }
    EXPECT_EQ(peak(std::vector<int16_t>(whole.end() - 200, whole.end())), 0);

    // A loop point in the last link: after the end it goes on there, and again.
    const int64_t loop_ms = (starts.back() + 441) * 1000 / 44100;
    // The frame the loop is expected to resume at, 9261 in chain 0.
    const int64_t loop_frame = loop_ms * 44100 / 1000;
    ASSERT_TRUE(pf::set_loop_pos_sound_mem(static_cast<int>(loop_ms), h));
    pf::play_sound_mem(h, pf::PlayType::loop);
    // One full pass brings the voice to its end.
    mix(static_cast<int>(total));
    for (int round = 0; round < 2; ++round) {
      // Each round runs from the loop frame to the end, for example 17640 - 9261 = 8379 frames in
      // chain 0.
      const int len = static_cast<int>(total - loop_frame);
      const std::vector<int16_t> again = mix(len);
      EXPECT_TRUE(pf::check_sound_mem(h));
      EXPECT_LE(max_diff(again.data(), whole.data() + 2 * loop_frame, 2 * len), 2) << round;
    }
    // A position set in the second link.
    pf::stop_sound_mem(h);
    // 1000 frames into the second link.
    const int64_t at = starts[1] + 1000;
    ASSERT_TRUE(pf::set_current_position_sound_mem(at, h));
    pf::play_sound_mem(h, pf::PlayType::back, false);
    const std::vector<int16_t> part = mix(2000);
    EXPECT_LE(max_diff(part.data(), whole.data() + 2 * at, 2 * 2000), 2);
    // All voices are released before the next chain, so handles and voice counts start over.
    pf::init_sound_mem();
  }
}

TEST_F(mixer_test, files_that_are_not_sounds_fail_to_load) {
  struct bad_file {
    const char* name;
    std::string bytes;
  };
  // The RIFF case passes an explicit length of 16, so its embedded zero bytes are kept.
  const bad_file cases[] = {
      {"empty.wav", ""},
      {"text.wav", "this is not a sound at all"},
      {"short.ogg", "OggS"},
      {"junk.ogg", "OggS" + std::string(300, '\x17')},
      {"riff.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16)},
  };
  for (const bad_file& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = std::fopen(file(c.name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(pf::load_sound_mem(game_path(c.name)), -1);
  }
  EXPECT_EQ(pf::load_sound_mem(game_path("missing.wav")), -1);
  // A path that climbs out of the program folder must not load.
  EXPECT_EQ(pf::load_sound_mem("..\\..\\etc\\passwd"), -1);
  // No failed load may leave a voice behind.
  EXPECT_EQ(pf::sound_voice_count(), 0);
}

// A sound that cannot be loaded is named on standard error with what is wrong, once.
TEST_F(mixer_test, a_sound_that_cannot_be_loaded_is_named_once_on_standard_error) {
  struct bad_file {
    const char* name;
    std::string bytes;  // empty: no file
    const char* why;
  };
  const bad_file cases[] = {
      {"noise.wav", "RIFF and then nothing of use", "not a WAV or Ogg Vorbis sound the game can play"},
      {"noise.ogg", "OggS" + std::string(300, '\x17'), "not a WAV or Ogg Vorbis sound the game can play"},
      {"gone.ogg", "", "missing or unreadable"},
  };
  for (const bad_file& c : cases) {
    // gone.ogg is deliberately not written, so it is missing.
    if (c.bytes.empty()) continue;
    FILE* f = std::fopen(file(c.name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
  }
  // The second round loads the same names again and must print nothing.
  for (int round = 0; round < 2; ++round) {
    for (const bad_file& c : cases) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(pf::load_sound_mem(game_path(c.name)), -1);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(said, round == 0 ? "taliverne: sound/" + std::string(c.name) + ": " + c.why + "\n" : "")
          << c.name << " round " << round;
    }
  }
  // A sound that loads says nothing.
  ASSERT_TRUE(write_wav(file("fine.wav"), 44100, 1, sound_fixtures::tone(44100, 1, 100, 440.0, 8000)));
  testing::internal::CaptureStderr();
  const int h = pf::load_sound_mem(game_path("fine.wav"));
  EXPECT_GT(h, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Music whose file breaks under it (here cut short after it was loaded) stops where the
// data fails, and the file is named on standard error, once.
TEST_F(mixer_test, music_whose_data_breaks_stops_and_is_named_once_on_standard_error) {
  // 44100 frames, one second of music.
  ASSERT_TRUE(write_ogg(file("cut.ogg"), 44100, 2, 44100));
  const int h = pf::load_sound_mem(game_path("cut.ogg"));
  ASSERT_GT(h, 0);
  // The file is cut to 200 bytes after loading, so the failure shows up while the voice is being
  // mixed, not at load time.
  ASSERT_EQ(truncate(file("cut.ogg").c_str(), 200), 0);
  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round) {
    // Frame 30000 lies far beyond what 200 bytes can hold.
    ASSERT_TRUE(pf::set_current_position_sound_mem(30000, h));
    pf::play_sound_mem(h, pf::PlayType::loop, false);
    mix(4410);
    // Even a looped play stops once its data fails.
    EXPECT_FALSE(pf::check_sound_mem(h)) << round;
  }
  // The capture spans both rounds, so a single line shows the second failure printed nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "taliverne: sound/cut.ogg: damaged Ogg Vorbis data; the sound stops there\n");
}

TEST_F(mixer_test, chunk_lengths_past_the_end_of_a_wav_are_cut_to_what_it_holds) {
  ASSERT_TRUE(sound_fixtures::write_wav(file("ok.wav"), 44100, 1, sound_fixtures::tone(44100, 1, 100, 440.0, 8000)));
  std::vector<uint8_t> ok;
  ASSERT_TRUE(pf::read_file(game_path("ok.wav"), ok));
  EXPECT_EQ(pf::snd::wav_with_honest_chunks(ok), ok);  // an honest file is left alone

  auto get32 = [](const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  };
  // A data chunk claiming 3.8 GB in a file of 244 bytes: the loader would allocate 3.8 GB.
  std::vector<uint8_t> liar = ok;
  // Offset 40 is the data length in this layout: 12 bytes of RIFF header, then the 8 + 16-byte fmt
  // chunk, then the 4-byte data tag. 100 mono 16-bit frames take 200 bytes, so the file is 244
  // bytes.
  const size_t data_len_at = 40;
  ASSERT_EQ(get32(liar, data_len_at), 200u);
  // Written little-endian: byte i is the value shifted right by 8i.
  for (int i = 0; i < 4; ++i) liar[data_len_at + size_t(i)] = static_cast<uint8_t>(0xE6FA089Cu >> (8 * i));
  const std::vector<uint8_t> honest = pf::snd::wav_with_honest_chunks(liar);
  // Only the length field changes; the size stays the same.
  ASSERT_EQ(honest.size(), liar.size());
  // The length is cut back to the 200 bytes actually present.
  EXPECT_EQ(get32(honest, data_len_at), 200u);
  std::vector<int16_t> pcm;
  // decode_wav applies the same cut, so the oversized claim still decodes.
  EXPECT_TRUE(pf::snd::decode_wav(liar, pcm));
  EXPECT_EQ(pcm.size(), 200u);  // 100 mono frames as stereo

  // A format chunk claiming more than the file, and bytes that are no RIFF WAVE at all.
  std::vector<uint8_t> fmt_liar = ok;
  // Offset 16 is the fmt chunk's length, set to all ones.
  for (int i = 0; i < 4; ++i) fmt_liar[16 + size_t(i)] = 0xFF;
  // It is cut to what follows the field: 244 - 20 = 224 bytes.
  EXPECT_EQ(get32(pf::snd::wav_with_honest_chunks(fmt_liar), 16), static_cast<uint32_t>(ok.size() - 20));
  // Without the first byte there is no RIFF tag, and the result is empty.
  EXPECT_TRUE(pf::snd::wav_with_honest_chunks(std::vector<uint8_t>(ok.begin() + 1, ok.end())).empty());
}

// A writer that cannot seek back leaves the RIFF and data lengths 0 and the samples after
// them: the data runs to the end of the file, for every sample format.
TEST_F(mixer_test, a_wav_whose_lengths_were_left_0_plays_its_data_to_the_end) {
  struct wav_form {
    const char* name;
    uint16_t tag;  // 1 PCM, 3 float, 6 A-law, 7 mu-law
    uint16_t channels, bits;
    int rate;
  };
  const wav_form forms[] = {
      {"16-bit mono", 1, 1, 16, 44100}, {"8-bit stereo", 1, 2, 8, 22050},
      {"24-bit stereo", 1, 2, 24, 48000}, {"float mono", 3, 1, 32, 44100},
      {"mu-law mono", 7, 1, 8, 8000},
  };
  // 300 frames for every form.
  const uint32_t frames = 300;
  for (const wav_form& w : forms) {
    SCOPED_TRACE(w.name);
    // Bytes per frame: 24-bit stereo gives 6, float mono 4, mu-law mono 1.
    const uint32_t block = static_cast<uint32_t>(w.channels * w.bits / 8);
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) { sound_fixtures::put_le(b, v, n); };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF length is left 0.
    put(0, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(w.tag, 2);
    put(w.channels, 2);
    put(static_cast<uint32_t>(w.rate), 4);
    // Bytes per second: rate times bytes per frame.
    put(static_cast<uint32_t>(w.rate) * block, 4);
    put(block, 2);
    put(w.bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    const size_t data_len_at = b.size();
    // The data length is left 0 as well, so the data must be taken to run to the end of the file.
    put(0, 4);
    // A fixed fill pattern, identical in both copies.
    for (uint32_t i = 0; i < frames * block; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 11));
    std::vector<uint8_t> honest = b;
    for (int i = 0; i < 4; ++i) {
      // The honest copy patches the RIFF length (file size - 8) and the data length (frames ×
      // block).
      honest[4 + size_t(i)] = static_cast<uint8_t>((b.size() - 8) >> (8 * i));
      honest[data_len_at + size_t(i)] = static_cast<uint8_t>((frames * block) >> (8 * i));
    }
    std::vector<int16_t> want, got;
    ASSERT_TRUE(pf::snd::decode_wav(honest, want));
    ASSERT_FALSE(want.empty());
    ASSERT_TRUE(pf::snd::decode_wav(b, got));
    // Both copies must decode to the same samples.
    EXPECT_EQ(got, want);
  }
}

}  // namespace

namespace {

// The real device path on SDL's dummy driver: the callback mixes on its own thread.
TEST_F(mixer_test, the_audio_device_plays_a_sound_through_to_its_end) {
  ASSERT_TRUE(write_wav(file("ramp.wav"), 44100, 2, ramp(4410)));
  // The final argument 0 keeps any driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
  // Test mode is left so that sound_init opens the device and its callback thread.
  pf::sound_set_test_mode(false);
  if (!pf::sound_init()) {
    // Test mode is restored before skipping, because the fixture's TearDown and later tests expect
    // it.
    pf::sound_set_test_mode(true);
    GTEST_SKIP() << "no audio driver";
  }
  const int h = pf::load_sound_mem(game_path("ramp.wav"));
  ASSERT_GT(h, 0);
  ASSERT_TRUE(pf::play_sound_mem(h, pf::PlayType::normal));  // waits until the end
  EXPECT_FALSE(pf::check_sound_mem(h));
  // Released while the device runs; shutting down releases the rest.
  pf::play_sound_mem(h, pf::PlayType::loop);
  // The voice is deleted while the device callback may be mixing it.
  pf::delete_sound_mem(h);
  EXPECT_GT(pf::load_sound_mem(game_path("ramp.wav")), 0);
  // Shutdown must release the voice loaded just above.
  pf::sound_shutdown();
  EXPECT_EQ(pf::sound_voice_count(), 0);
  // Test mode is restored for the fixture's TearDown.
  pf::sound_set_test_mode(true);
}

}  // namespace
