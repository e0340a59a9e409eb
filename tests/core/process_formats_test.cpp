/*
 * Checks that showDate turns a stored yyyyMMdd date, even with surrounding spaces, into dotted
 * form, and leaves impossible dates, short text, empty text and already dotted text unchanged.
 */
#include "core/ProcessFormats.h"

#include <gtest/gtest.h>

using namespace lis;

TEST(ProcessFormats, StoredDatesShowInTheProcessFormat)
{
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {
        { "20261213", "2026.12.13" },
        { " 20240229 ", "2024.02.29" },
        { "20230229", "20230229" }, // not a date: shown as stored
        { "2026121", "2026121" },
        { "", "" },
        { "2026.12.13", "2026.12.13" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcessFormats::showDate(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}
