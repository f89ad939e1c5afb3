// How much memory a statement of the SQL box may take before it is stopped.
#include <gtest/gtest.h>

#include "mainwindow/ZastavitelnyPrikaz.h"

TEST(StatementMemoryBound, WhatTheDesktopCanSpare)
{
    constexpr qint64 MB = qint64(1) << 20, GB = qint64(1) << 30;
    const struct {
        qint64 physical, available, bound;
    } cases[] = {
        {12 * GB, 10 * GB, 1536 * MB},   // the 12 GB machine that grew to 5.8 GB before
        {64 * GB, 60 * GB, 8 * GB},
        {16 * GB, 1 * GB, 512 * MB},     // little free: room for a large list all the same
        {4 * GB, 3 * GB, 512 * MB},
        {16 * GB, 0, 2 * GB},            // free memory not known: the machine's share
        {0, 0, 1 * GB},                  // nothing known
    };
    for (const auto &c : cases)
        EXPECT_EQ(MezPametiPrikazu(c.physical, c.available), c.bound) << c.physical / MB << " MB, " << c.available / MB << " MB free";
}
