// time_argument_test.cpp - the tools' one rule for a time argument: what it
// takes (to the millisecond, rounded, up to the tool's limit) and what it
// refuses, as a table, and the reason the tools give.
#include "common/time_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int64_t Limit = 230000;  // ms, as capture's
constexpr int64_t Untouched = -7;

struct Case {
  const char* text;
  int64_t ms;  // Untouched: refused
};

TEST(TimeArgument, TakesPlainDecimalsAndRefusesEverythingElse) {
  const Case cases[] = {
      {"0", 0},
      {"12", 12000},
      {"12.5", 12500},
      {".5", 500},
      {"12.", 12000},
      {"007", 7000},
      {"0.0004", 0},  // rounded to the nearest ms
      {"0.0006", 1},
      {"103.2996", 103300},
      {"230", 230000},  // the limit itself
      {"230.0004", 230000},
      {"230.0006", Untouched},  // rounds past the limit
      {"231", Untouched},
      {"", Untouched},
      {".", Untouched},
      {"1.2.3", Untouched},
      {"-1", Untouched},
      {"+1", Untouched},
      {"-0", Untouched},
      {"1e2", Untouched},
      {"1E2", Untouched},
      {"0x10", Untouched},
      {"0X1p3", Untouched},
      {"nan", Untouched},
      {"NAN", Untouched},
      {"inf", Untouched},
      {"infinity", Untouched},
      {" 5", Untouched},
      {"5 ", Untouched},
      {"5s", Untouched},
      {"5,5", Untouched},
      {"000000000000000000000000000000001", Untouched},  // 33 characters: over the length limit
      {"00000000000000000000000000000001", 1000},        // 32 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t ms = Untouched;
    EXPECT_EQ(common::parseTimeArgument(c.text, Limit, ms), c.ms != Untouched);
    EXPECT_EQ(ms, c.ms);
  }
}

TEST(TimeArgument, TheLimitIsTheTools) {
  int64_t ms = Untouched;
  EXPECT_TRUE(common::parseTimeArgument("211.133", 211133, ms));
  EXPECT_EQ(ms, 211133);
  EXPECT_FALSE(common::parseTimeArgument("211.134", 211133, ms));
  EXPECT_EQ(ms, 211133);
}

TEST(TimeArgument, TheReasonNamesTheOptionTheTextAndTheRange) {
  EXPECT_EQ(common::timeArgumentError("--from", "nan", 230000),
            "--from: \"nan\" is not a time in seconds from 0 to 230");
  EXPECT_EQ(common::timeArgumentError("--from", "-1", 211133),
            "--from: \"-1\" is not a time in seconds from 0 to 211.133");
}

}  // namespace
