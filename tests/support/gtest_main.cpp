#include <gtest/gtest.h>

#include "support/own_home.h"

int main(int argc, char** argv)
{
    const OwnHome home;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
