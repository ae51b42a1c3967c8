#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Refusal.h"
#include "support/CRecordingLogger.h"

namespace orv {
namespace {

TEST(Refusal, EachKindSaysSoOnceUntilForgotten)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	forgetRefusals();
	for (int i = 0; i < 3; ++i)
	{
		reportRefusalOnce("net", "objects", "too many objects");
		reportRefusalOnce("net", "classes", "too many classes");
	}
	reportRefusal("level", "a plain refusal");
	ASSERT_EQ(3u, logger.lines.size());
	EXPECT_EQ("net", logger.lines[0].text);
	EXPECT_EQ("too many objects", logger.lines[0].hint);
	EXPECT_EQ(irr::ELL_WARNING, logger.lines[0].level);
	EXPECT_EQ("too many classes", logger.lines[1].hint);
	EXPECT_EQ("a plain refusal", logger.lines[2].hint);
	EXPECT_EQ(3u, countRefusals("objects"));

	forgetRefusals();
	EXPECT_EQ(0u, countRefusals("objects"));
	reportRefusalOnce("net", "objects", "too many objects");
	EXPECT_EQ(4u, logger.lines.size());
	setLogger(nullptr);
}

TEST(Log, WritesNoMoreThanItsTotalAndSaysSoOnce)
{
	test::CRecordingLogger logger;
	setLogger(&logger);
	// Each line is its channel and its message: 4 + 6 bytes.
	setLogLimit(25);
	for (int i = 0; i < 5; ++i)
		logLine("core", "a line", irr::ELL_INFORMATION);
	EXPECT_FALSE(admitLogLine(1));
	ASSERT_EQ(3u, logger.lines.size());
	EXPECT_EQ("a line", logger.lines[1].hint);
	EXPECT_EQ("The log has written 20 bytes, the most it writes; further lines are left out.", logger.lines[2].hint);
	EXPECT_EQ(irr::ELL_WARNING, logger.lines[2].level);

	setLogLimit(0);
	EXPECT_TRUE(admitLogLine(LOG_MAX_BYTES));
	EXPECT_FALSE(admitLogLine(1));
	setLogLimit(0);
	setLogger(nullptr);
}

} // namespace
} // namespace orv
