#include "core/clock.h"

#include <gtest/gtest.h>

#include "support/fixed_time.h"

namespace {

std::tm Day(int mday) { return FixedTime(2026, 12, mday); }

}  // namespace

TEST(Clock, OverridesNestAndPutTheSystemClockBack)
{
    {
        const LocalClockOverride outer([] { return Day(17); });
        EXPECT_EQ(LocalNow().tm_mday, 17);
        {
            const LocalClockOverride inner([] { return Day(3); });
            EXPECT_EQ(LocalNow().tm_mday, 3);
        }
        EXPECT_EQ(LocalNow().tm_mday, 17);
    }
    // The system's clock again: a real date, not the fixed one.
    EXPECT_EQ(SetLocalClock({}), nullptr);
    EXPECT_GE(LocalNow().tm_year, 100);
}
