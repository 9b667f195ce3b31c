// The reader table: extended rows only with the switch on, and the hint an extended row gives
// when the switch is off and it recognises the file.

#include "viewer/reader_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "viewer/viewer_state.h"
#include "viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::TempDir;

// Puts a made-up extended row in front of the real reader table and runs both through
// RunReaderRows, so the switch is tested without leaning on a real format. This check serves the
// row twice: ReadFake uses it to accept or refuse the file, and it is also the row's recogniser,
// which decides whether a hint is given while the switch is off. The last test then checks that
// the real rows are filled in completely.
bool StartsWithVdlx(FileInput& input) {
  const auto b = input.Bytes();
  return b.size() >= 4 && std::memcmp(b.data(), "VDLX", 4) == 0;
}

const char* FakeText(int32_t code) { return code == 0 ? "read" : "not a VDLX file"; }
constexpr ReaderStage kFakeStages[] = {{"vdlx", "vdlx", FakeText, 1}};

// The code is recorded under stage 0, whose key is "vdlx", and the test reads it back by that key:
// 0 accepts the file, 3 refuses it.
RowResult ReadFake(RowContext& c) {
  return c.Answer(0, StartsWithVdlx(c.input) ? 0 : 3) == 0 ? RowResult::Accepted
                                                           : RowResult::Refused;
}

constexpr ReaderRow kFakeRow = {
    ShownKind::Image, "vdlx", true, kFakeStages, ReadFake, StartsWithVdlx, "read its VDLX colours"};

// The made-up row goes first, so it is asked before any real reader can accept the file.
std::vector<const ReaderRow*> TableWithFake() {
  std::vector<const ReaderRow*> rows{&kFakeRow};
  for (const ReaderRow* r : ReaderTable()) rows.push_back(r);
  return rows;
}

TEST(ReaderTable, ExtendedRowsRunOnlyWithTheSwitchAndHintWithoutIt) {
  TempDir dir;
  const std::string vdlx = dir.WriteText("a", "VDLX and more");
  const std::string text = dir.WriteText("b", "hello");
  const auto rows = TableWithFake();
  struct Case {
    std::string path;
    bool extended;
    // Empty means the row was not run, which differs from 3, where it ran and refused.
    std::optional<int32_t> fakeCode;
    ShownKind shown;
    const char* hint;
  };
  const Case cases[] = {
      {vdlx, false, std::nullopt, ShownKind::None, "read its VDLX colours"},
      {vdlx, true, 0, ShownKind::Image, nullptr},
      {text, false, std::nullopt, ShownKind::None, nullptr},
      {text, true, 3, ShownKind::None, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.extended ? " on" : " off"));
    ViewerState v;
    v.extended = c.extended;
    FileInput input(c.path);
    DisplayTrace t;
    RunReaderRows(rows, v, input, ReadMode::Show, t);
    EXPECT_EQ(t.Code("vdlx"), c.fakeCode);
    EXPECT_EQ(t.shown, c.shown);
    EXPECT_EQ(t.extendedHint, c.hint);
    // The plain rows answer as without the extended one whenever it did not take the file.
    if (c.shown == ShownKind::None) {
      // The same codes plain text gets in the full cascade: 3 from the cel reader, 2 from the
      // stream reader.
      EXPECT_EQ(t.Code("cel"), 3);
      EXPECT_EQ(t.Code("stream"), 2);
    }
  }
}

TEST(ReaderTable, EveryRowHasAKeyALabelAndWordsForItsCodes) {
  for (const ReaderRow* row : ReaderTable()) {
    ASSERT_FALSE(row->stages.empty()) << row->name;
    for (const ReaderStage& s : row->stages) {
      // Code 1 must have words in every stage, while a code no stage knows must fall back to the
      // common text.
      EXPECT_STRNE(s.text(1), "unknown result") << s.key;
      EXPECT_STREQ(s.text(-12345), "unknown result") << s.key;
    }
    // An extended row needs both: the recogniser to know its file while the switch is off, and the
    // hint to say what it would read.
    if (row->extended) {
      EXPECT_NE(row->recognises, nullptr) << row->name;
      EXPECT_NE(row->hint, nullptr) << row->name;
    }
  }
}

}  // namespace
}  // namespace qm::viewer
