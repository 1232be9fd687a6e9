// The name groups of a summary against a plain map of the trimmed names: many names (the
// table grows several times), names alike but for a late byte, blanks or NULs as the
// padding, and fields read a word at a time or copied first.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "report/name_groups.h"
#include "report/utf8_text.h"

namespace {

struct Sums {
  int64_t calls = 0, timed_calls = 0, minutes = 0;
  bool operator==(const Sums&) const = default;
};

TEST(NameGroups, SumAsAMapOfTheTrimmedNames) {
  const struct {
    size_t width;
    bool bytes_follow;
  } cases[] = {{24, true}, {24, false}, {7, true}, {7, false}, {1, true}, {16, true}, {67, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << ", bytes follow " << c.bytes_follow);
    NameGroups groups(c.width);
    std::map<std::string, Sums> expected;
    for (int call = 0; call < 40000; ++call) {
      // Names alike in their first bytes, told apart at their end, some the whole width.
      std::string name = std::to_string(call % 12001);
      if (call % 5 == 0) name = std::string(c.width, 'W');
      if (name.size() > c.width) name = name.substr(name.size() - c.width);
      if (c.width > name.size() + 1 && call % 3 == 0) name = std::string(c.width - name.size() - 1, 'a') + name;
      if (call % 11 == 0) name.clear();  // a blank field
      std::vector<uint8_t> field(c.width + 8, 'Z');
      for (size_t i = 0; i < c.width; ++i) {
        field[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : (call % 2 == 0 ? ' ' : 0);
      }
      const int32_t elapsed = call % 7 == 0 ? -1 : call % 90;
      groups.Add(std::span<const uint8_t>(field.data(), c.width), c.bytes_follow, elapsed);
      Sums& sums = expected[name];
      ++sums.calls;
      if (elapsed >= 0) ++sums.timed_calls, sums.minutes += elapsed;
    }
    std::map<std::string, Sums> got;
    for (const NameGroup& group : groups.Groups()) {
      const std::string name(group.name.begin(), group.name.end());
      EXPECT_EQ(got.count(name), 0u) << "two groups of '" << name << "'";
      got[name] = {group.calls, group.timed_calls, group.minutes};
    }
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
