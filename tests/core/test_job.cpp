#include <gtest/gtest.h>

#include "core/job.h"

TEST(TextGrid, CellsAreAddressedByColumnAndRowAndChecked)
{
    TextGrid g(5, 500);
    g.cell(4, 499) = "last";
    EXPECT_EQ(g.cell(4, 499), "last");
    EXPECT_THROW(g.cell(5, 0), std::out_of_range);
    EXPECT_THROW(g.cell(0, 500), std::out_of_range);
    g.Clear();
    EXPECT_EQ(g.cell(4, 499), "");
}
