#include "stream/cinepak_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "tools/stream/cinepak_frame_builder.h"

namespace qm::stream {
namespace {

using streamgen::ByteVector;
using streamgen::CinepakFrameBuilder;
using streamgen::Concat;
using streamgen::Flags;
using streamgen::GreyEntry;

constexpr uint32_t kSentinel = 0xDEADBEEF;

// A 32-bit picture of exactly width x height words, so that any write outside it is caught by
// the sanitizer build.
struct Picture {
  uint32_t w, h;
  std::vector<uint32_t> px;
  Picture(uint32_t width, uint32_t height)
      : w(width), h(height), px(size_t{width} * height, kSentinel) {}
  uint32_t At(uint32_t x, uint32_t y) const { return px[size_t{y} * w + x]; }
  std::span<uint8_t> Bytes() { return {reinterpret_cast<uint8_t*>(px.data()), px.size() * 4}; }
};

int32_t Decode(CinepakContext& ctx, const ByteVector& frame, Picture& pic) {
  return DecodeCinepakFrame(ctx, frame, static_cast<int32_t>(frame.size()), pic.Bytes(), pic.w,
                            pic.h, 32);
}

uint32_t Grey(uint8_t y) { return y * 65793u; }

// One strip covering w x h: a full grey V1 update with `entries`, then V1-only codes.
ByteVector V1Frame(uint16_t w, uint16_t h, const ByteVector& entries, const ByteVector& codes) {
  CinepakFrameBuilder f(w, h, 1);
  f.Strip(0, 0, h, w);
  if (!entries.empty()) f.Chunk(0x2600, entries);
  f.Chunk(0x3200, codes);
  return f.Bytes();
}

TEST(CinepakDecoder, ZeroStripsKeepPictureAndCodebooks) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  ASSERT_EQ(Decode(*ctx, V1Frame(4, 4, GreyEntry(10, 20, 30, 40), {0}), pic), 0);
  EXPECT_EQ(pic.At(0, 0), Grey(10));
  EXPECT_EQ(pic.At(3, 3), Grey(40));

  CinepakFrameBuilder empty(4, 4, 0);
  const auto before = pic.px;
  EXPECT_EQ(Decode(*ctx, empty.Bytes(), pic), 0);
  EXPECT_EQ(pic.px, before);

  // The next frame codes only a block: strip 0's codebook came through both frames.
  Picture fresh(4, 4);
  ASSERT_EQ(Decode(*ctx, V1Frame(4, 4, {}, {0}), fresh), 0);
  EXPECT_EQ(fresh.px, before);
}

TEST(CinepakDecoder, StripCountLimit) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  CinepakFrameBuilder tooMany(4, 4, 4800);
  EXPECT_EQ(Decode(*ctx, tooMany.Bytes(), pic), kCinepakTooManyStrips);
  EXPECT_EQ(ctx->StripsWithCodebooks, 0u);
  // 4799 strips are accepted; this frame then lacks the strip headers.
  CinepakFrameBuilder most(4, 4, 4799);
  EXPECT_EQ(Decode(*ctx, most.Bytes(), pic), kCinepakPastEnd);
  EXPECT_EQ(ctx->StripsWithCodebooks, 4799u);
  EXPECT_NE(ctx->V1[4798], nullptr);
}

TEST(CinepakDecoder, ChunksBeforeStripHeaderAreSteppedOver) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  CinepakFrameBuilder ok(4, 4, 1);
  ok.Chunk(0x1200, ByteVector(4, 0xAA))
      .Strip(0, 0, 4, 4)
      .Chunk(0x2600, GreyEntry(1, 2, 3, 4))
      .Chunk(0x3200, {0});
  EXPECT_EQ(Decode(*ctx, ok.Bytes(), pic), 0);
  EXPECT_EQ(pic.At(0, 0), Grey(1));

  CinepakFrameBuilder past(4, 4, 1);
  past.Chunk(0x1200, ByteVector(4, 0xAA), 200).Strip(0, 0, 4, 4);
  EXPECT_EQ(Decode(*ctx, past.Bytes(), pic), kCinepakPastEnd);
}

TEST(CinepakDecoder, StripRectangleMustBeWholePicture) {
  struct Rect {
    uint16_t top, left, bottom, right;
  };
  for (Rect r : {Rect{0, 0, 4, 9}, Rect{1, 0, 8, 8}, Rect{0, 1, 8, 8}, Rect{0, 0, 4, 8}}) {
    auto ctx = CreateCinepakContext();
    Picture pic(8, 8);
    CinepakFrameBuilder f(8, 8, 1);
    f.Strip(r.top, r.left, r.bottom, r.right).Chunk(0x3200, {0, 0, 0, 0});
    EXPECT_EQ(Decode(*ctx, f.Bytes(), pic), kCinepakBadStrip);
    EXPECT_EQ(pic.At(0, 0), kSentinel);
  }
}

TEST(CinepakDecoder, FullUpdatesLoadWholeEntriesOnly) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  CinepakFrameBuilder f(4, 4, 1);
  f.Strip(0, 0, 4, 4)
      .Chunk(0x2000, Concat({streamgen::ColourEntry(1, 1, 1, 1, 0, 0),
                             streamgen::ColourEntry(2, 2, 2, 2, 0, 0),
                             streamgen::ColourEntry(3, 3, 3, 3, 0, 0), ByteVector(5, 9)}))
      .Chunk(0x2600, Concat({GreyEntry(5, 5, 5, 5), GreyEntry(6, 6, 6, 6), GreyEntry(7, 7, 7, 7),
                             GreyEntry(8, 8, 8, 8), GreyEntry(9, 9, 9, 9)}));
  ASSERT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  const Codebook& v4 = *ctx->V4[0];
  const Codebook& v1 = *ctx->V1[0];
  EXPECT_EQ(v4[2].Y0, 3);
  EXPECT_EQ(v4[3].Y0, 0);  // the 5 spare bytes were stepped over, not loaded
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v1.Pixels[i].P3, Grey(uint8_t(5 + i)));
  EXPECT_EQ(v1.Pixels[5].P0, 0u);
}

TEST(CinepakDecoder, PartialUpdateFollowsFlagBits) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  ByteVector all;
  for (int i = 0; i < 32; ++i) all = Concat({all, GreyEntry(100, 100, 100, 100)});
  CinepakFrameBuilder f(4, 4, 1);
  f.Strip(0, 0, 4, 4)
      .Chunk(0x2400, all)
      .Chunk(0x2100, Concat({Flags(0x80000001), streamgen::ColourEntry(1, 1, 1, 1, 0, 0),
                             streamgen::ColourEntry(31, 31, 31, 31, 0, 0)}));
  ASSERT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  const Codebook& v4 = *ctx->V4[0];
  EXPECT_EQ(v4[0].Y0, 1);
  EXPECT_EQ(v4[31].Y0, 31);
  for (int i = 1; i < 31; ++i) EXPECT_EQ(v4[i].Y0, 100) << i;
}

TEST(CinepakDecoder, PartialUpdateNeverPassesEntry255) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  // Nine all-ones flag words would name entries up to 287.
  ByteVector payload;
  for (int w = 0; w < 9; ++w) {
    payload = Concat({payload, Flags(0xFFFFFFFF)});
    for (int i = 0; i < 32; ++i) payload = Concat({payload, GreyEntry(uint8_t(w), 0, 0, 0)});
  }
  CinepakFrameBuilder f(4, 4, 1);
  // The chunk states the largest size there is; the payload is shorter.
  f.Strip(0, 0, 4, 4).Raw(Flags(0x2700FFFF)).Raw(payload);
  EXPECT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  EXPECT_EQ((*ctx->V1[0])[255].Y0, 7);
}

TEST(CinepakDecoder, IntraCodedMixesV1AndV4) {
  auto ctx = CreateCinepakContext();
  Picture pic(8, 4);
  CinepakFrameBuilder f(8, 4, 1);
  f.Strip(0, 0, 4, 8)
      .Chunk(0x2600, GreyEntry(10, 20, 30, 40))
      .Chunk(0x2400, Concat({GreyEntry(1, 2, 3, 4), GreyEntry(5, 6, 7, 8), GreyEntry(9, 10, 11, 12),
                             GreyEntry(13, 14, 15, 16)}))
      .Chunk(0x3000, Concat({Flags(0x40000000), {0}, {0, 1, 2, 3}}));
  ASSERT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  const uint8_t expected[4][8] = {{10, 10, 20, 20, 1, 2, 5, 6},
                                  {10, 10, 20, 20, 3, 4, 7, 8},
                                  {30, 30, 40, 40, 9, 10, 13, 14},
                                  {30, 30, 40, 40, 11, 12, 15, 16}};
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(pic.At(x, y), Grey(expected[y][x])) << x << "," << y;
  }
}

TEST(CinepakDecoder, InterCodedTypeBitMayComeFromNextWord) {
  auto ctx = CreateCinepakContext();
  Picture pic(136, 4);  // 34 blocks in one row
  CinepakFrameBuilder f(136, 4, 1);
  // Blocks 0-30 skipped; block 31's coded bit is word 1's last bit, its type bit (V4) word 2's
  // first; block 32 uses word 2's next bits (coded, V1); block 33 is skipped.
  f.Strip(0, 0, 4, 136)
      .Chunk(0x2600, GreyEntry(50, 50, 50, 50))
      .Chunk(0x2400, GreyEntry(60, 61, 62, 63))
      .Chunk(0x3100, Concat({Flags(0x00000001), Flags(0xC0000000), {0, 0, 0, 0}, {0}}));
  ASSERT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  for (uint32_t x = 0; x < 124; ++x) EXPECT_EQ(pic.At(x, 0), kSentinel) << x;
  EXPECT_EQ(pic.At(124, 0), Grey(60));
  EXPECT_EQ(pic.At(125, 1), Grey(63));
  EXPECT_EQ(pic.At(128, 0), Grey(50));
  EXPECT_EQ(pic.At(131, 3), Grey(50));
  EXPECT_EQ(pic.At(132, 0), kSentinel);
}

TEST(CinepakDecoder, LaterStripStartsFromEarlierStripsCodebooks) {
  auto ctx = CreateCinepakContext();
  Picture pic(4, 4);
  CinepakFrameBuilder f(4, 4, 2);
  f.Strip(0, 0, 4, 4).Chunk(0x2600, GreyEntry(11, 12, 13, 14)).Chunk(0x3200, {0});
  f.Strip(0, 0, 4, 4, 0x1100).Chunk(0x2700, Concat({Flags(0x40000000), GreyEntry(99, 99, 99, 99)}));
  ASSERT_EQ(Decode(*ctx, f.Bytes(), pic), 0);
  EXPECT_EQ((*ctx->V1[1])[0].Y0, 11);  // copied from strip 0 as this frame left it
  EXPECT_EQ((*ctx->V1[1])[1].Y0, 99);  // then changed by strip 1's own update
  EXPECT_EQ((*ctx->V1[0])[1].Y0, 0);   // strip 0 keeps its own
  EXPECT_EQ(pic.At(0, 0), Grey(11));
}

// Extended reading: frame flag bit 0 set, each strip keeps its own codebooks from frame to frame
// instead of starting from the strip above's. Frame 1 gives the top strip grey 11 and the bottom
// strip grey 77; frame 2 gives the top strip grey 22 and the bottom strip block codes only.
TEST(CinepakDecoder, FrameFlagBitZeroKeepsEachStripsOwnCodebooks) {
  auto frame = [](uint8_t flags, uint8_t topGrey, std::optional<uint8_t> bottomGrey) {
    CinepakFrameBuilder f(4, 8, 2, flags);
    f.Strip(0, 0, 4, 4).Chunk(0x2600, GreyEntry(topGrey, topGrey, topGrey, topGrey));
    f.Chunk(0x3200, {0});
    f.Strip(0, 0, 4, 4);  // top 0: below the strip above, 4 rows high
    if (bottomGrey) f.Chunk(0x2600, GreyEntry(*bottomGrey, *bottomGrey, *bottomGrey, *bottomGrey));
    f.Chunk(0x3200, {0});
    return f.Bytes();
  };
  for (const auto& [flags, bottom] :
       {std::pair{uint8_t{0}, Grey(22)}, std::pair{uint8_t{1}, Grey(77)}}) {
    auto ctx = CreateCinepakContext();
    Picture pic(4, 8);
    auto decode = [&](const ByteVector& f) {
      return DecodeCinepakFrameExtended(*ctx, f, static_cast<int32_t>(f.size()), pic.Bytes(), 4, 8,
                                        32);
    };
    ASSERT_EQ(decode(frame(1, 11, 77)), 0);
    ASSERT_EQ(pic.At(0, 4), Grey(77));
    ASSERT_EQ(decode(frame(flags, 22, std::nullopt)), 0) << int{flags};
    EXPECT_EQ(pic.At(0, 0), Grey(22)) << int{flags};
    EXPECT_EQ(pic.At(3, 7), bottom) << int{flags};
  }
}

TEST(CinepakDecoder, SixteenBitsDecodeLikeTwentyFour) {
  const ByteVector frame =
      V1Frame(8, 4, Concat({GreyEntry(1, 2, 3, 4), GreyEntry(9, 8, 7, 6)}), {0, 1});
  std::vector<uint8_t> a(8 * 4 * 3, 0), b(8 * 4 * 3, 0);
  auto c1 = CreateCinepakContext();
  auto c2 = CreateCinepakContext();
  ASSERT_EQ(DecodeCinepakFrame(*c1, frame, int32_t(frame.size()), a, 8, 4, 24), 0);
  ASSERT_EQ(DecodeCinepakFrame(*c2, frame, int32_t(frame.size()), b, 8, 4, 16), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[12], 9);  // block (4, 0), first pixel, blue
}

TEST(CinepakDecoder, EdgesOfOddSizedPicturesAreClipped) {
  // 6 x 6: the second block column and the second block row are half outside.
  auto ctx = CreateCinepakContext();
  Picture pic(6, 6);
  ASSERT_EQ(Decode(*ctx, V1Frame(6, 6, GreyEntry(1, 2, 3, 4), {0, 0, 0, 0}), pic), 0);
  EXPECT_EQ(pic.At(3, 0), Grey(2));
  EXPECT_EQ(pic.At(4, 0), Grey(1));
  EXPECT_EQ(pic.At(5, 5), Grey(1));  // row 5 is the block's row 1
  EXPECT_EQ(pic.At(0, 4), Grey(1));

  // 4 x 5: the second block row paints the picture's last row only.
  auto ctx2 = CreateCinepakContext();
  Picture tall(4, 5);
  ASSERT_EQ(Decode(*ctx2, V1Frame(4, 5, GreyEntry(1, 2, 3, 4), {0, 0}), tall), 0);
  EXPECT_EQ(tall.At(3, 4), Grey(2));
}

TEST(CinepakDecoder, HostileFramesStopWithinTheirBytes) {
  auto frameWith = [](auto&& add) {
    CinepakFrameBuilder f(8, 8, 1);
    f.Strip(0, 0, 8, 8);
    add(f);
    return f.Bytes();
  };
  const ByteVector cases[] = {
      frameWith([](CinepakFrameBuilder& f) { f.Chunk(0x3200, {}, 0); }),  // size 0
      frameWith([](CinepakFrameBuilder& f) { f.Chunk(0x3200, {}, 2); }),  // size below header
      frameWith([](CinepakFrameBuilder& f) {
        f.Chunk(0x2000, {1, 2, 3}, 400);
      }),  // claims more
      frameWith(
          [](CinepakFrameBuilder& f) { f.Chunk(0x3000, Flags(0xFFFFFFFF)); }),  // codes missing
      frameWith([](CinepakFrameBuilder& f) { f.Chunk(0x3100, Flags(0xFFFFFFFF), 40); }),
      frameWith([](CinepakFrameBuilder& f) { f.Chunk(0x2100, Flags(0xFFFFFFFF), 100); }),
      ByteVector{0, 0, 0, 10, 0, 8, 0, 8, 0},                        // header cut short
      ByteVector{0, 0, 0, 10, 0, 8, 0, 8, 0, 1, 0x10, 0x00, 0, 40},  // strip header cut short
  };
  for (const auto& frame : cases) {
    auto ctx = CreateCinepakContext();
    Picture pic(8, 8);
    EXPECT_NE(Decode(*ctx, frame, pic), 0);
  }
}

// Block codes may run past their chunk's payload: the flag bits count, not the size. The reader
// hands the decoder the frame with 256 zero bytes behind it, and so does this.
int32_t DecodeWithSpare(CinepakContext& ctx, const ByteVector& frame, Picture& pic) {
  ByteVector data = frame;
  data.resize(frame.size() + 256, 0);
  return DecodeCinepakFrame(ctx, data, static_cast<int32_t>(frame.size()), pic.Bytes(), pic.w,
                            pic.h, 32);
}

TEST(CinepakDecoder, IntraCodesPastTheChunkStillPaintAndTheNextChunkStartsBySize) {
  auto ctx = CreateCinepakContext();
  Picture pic(8, 4);
  ByteVector ramp;
  for (uint8_t i = 0; i < 40; ++i) ramp = Concat({ramp, GreyEntry(i, i, i, i)});
  CinepakFrameBuilder f(8, 4, 1);
  // One V1 code for two blocks: the second block takes the next chunk's first byte (0x26) as
  // its code; that chunk is still read from where the intra chunk's size says.
  f.Strip(0, 0, 4, 8)
      .Chunk(0x2600, ramp)
      .Chunk(0x3000, Concat({Flags(0), {5}}))
      .Chunk(0x2600, GreyEntry(200, 200, 200, 200));
  ASSERT_EQ(DecodeWithSpare(*ctx, f.Bytes(), pic), 0);
  EXPECT_EQ(pic.At(0, 0), Grey(5));
  EXPECT_EQ(pic.At(4, 0), Grey(0x26));
  EXPECT_EQ((*ctx->V1[0])[0].Y0, 200);
}

TEST(CinepakDecoder, InterCodedBlockOnLastBitNeedsNoNegativeCount) {
  // Block 0 is V4-coded (bits 31, 30); blocks 1-29 are skipped; block 30's coded bit is the
  // word's last. With the payload used up exactly, its type bit comes from the next word even
  // past the chunk (spare zeros: a V1 block from entry 0); once the count is below zero, the
  // chunk ends there and block 30 keeps its pixels.
  struct Case {
    ByteVector v4Code;
    uint32_t block30;
  };
  const Case cases[] = {{{0, 0, 0, 0}, Grey(50)}, {{0, 0, 0}, kSentinel}};
  for (const auto& c : cases) {
    auto ctx = CreateCinepakContext();
    Picture pic(136, 4);
    CinepakFrameBuilder f(136, 4, 1);
    f.Strip(0, 0, 4, 136)
        .Chunk(0x2600, GreyEntry(50, 50, 50, 50))
        .Chunk(0x2400, GreyEntry(60, 60, 60, 60))
        .Chunk(0x3100, Concat({Flags(0xC0000001), c.v4Code}));
    ASSERT_EQ(DecodeWithSpare(*ctx, f.Bytes(), pic), 0);
    EXPECT_EQ(pic.At(0, 0), Grey(60));
    EXPECT_EQ(pic.At(4, 0), kSentinel);
    EXPECT_EQ(pic.At(120, 0), c.block30) << c.v4Code.size();
    EXPECT_EQ(pic.At(124, 0), kSentinel);
  }
}

TEST(CinepakDecoder, PixelArraySmallerThanPictureIsPaintedOnlyAsFarAsItGoes) {
  auto ctx = CreateCinepakContext();
  std::vector<uint32_t> px(4 * 2, kSentinel);  // half of a 4 x 4 picture
  const ByteVector frame = V1Frame(4, 4, GreyEntry(1, 2, 3, 4), {0});
  EXPECT_EQ(DecodeCinepakFrame(*ctx, frame, int32_t(frame.size()),
                               {reinterpret_cast<uint8_t*>(px.data()), px.size() * 4}, 4, 4, 32),
            0);
  EXPECT_EQ(px[7], Grey(2));
}

}  // namespace
}  // namespace qm::stream
