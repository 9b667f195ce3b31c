// Bytes from disks and disc labels as JSON strings: the line stays JSON whatever the bytes, valid
// UTF-8 passes through, and no byte is lost.

#include "platform/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::platform {
namespace {

TEST(JsonText, EscapesWhatIsNotValidUtf8AndKeepsWhatIs) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\x01\x7F", "\"line\\u000abreak\\u0001\\u007f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE\""},
      {"caf\xE9", "\"caf\\u00e9\""},                             // a Latin-1 byte alone
      {"\xC3", "\"\\u00c3\""},                                   // a sequence cut short at the end
      {"\xE2\x82x", "\"\\u00e2\\u0082x\""},                      // cut short before an ASCII byte
      {"\xC0\xAF", "\"\\u00c0\\u00af\""},                        // an overlong "/"
      {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},             // overlong in three bytes
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
      {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
      {"\xFF\xFE", "\"\\u00ff\\u00fe\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qm::platform
