/*
 * Checks that a refusal reported once per kind reaches the log a single time until the kinds are
 * forgotten, while every report is still counted, and that the log stops at its byte total with
 * one warning. Both tests install a recording logger and take it away again at the end, so later
 * tests log as before.
 */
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
	// Clears kinds left by earlier tests, so the first report of each kind here is logged.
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
	// The count covers all three reports of the kind, the two held back included.
	EXPECT_EQ(3u, countRefusals("objects"));

	forgetRefusals();
	EXPECT_EQ(0u, countRefusals("objects"));
	reportRefusalOnce("net", "objects", "too many objects");
	EXPECT_EQ(4u, logger.lines.size());
	setLogger(nullptr);
}

test::CRecordingLogger* installedLogger = nullptr;

// The source handed to setLoggerSource is this function, which hands back whichever recording
// logger the test has set.
irr::ILogger* installedLog()
{
	return installedLogger;
}

TEST(Log, WritesNoMoreThanItsTotalAndSaysSoOnce)
{
	test::CRecordingLogger logger;
	installedLogger = &logger;
	// Each line is its channel and its message: 4 + 6 bytes.
	setLoggerSource(installedLog, SClientLimits().set(EL_LOG_BYTES, 25));
	// Two lines of 10 bytes make 20; a third would reach 30, past 25, so it and the rest are
	// dropped and one warning takes their place.
	for (int i = 0; i < 5; ++i)
		logLine("core", "a line", irr::ELL_INFORMATION);
	EXPECT_FALSE(admitLogLine(1)) << "a line that would fit is left out once one was";
	ASSERT_EQ(3u, logger.lines.size());
	EXPECT_EQ("a line", logger.lines[1].hint);
	EXPECT_EQ("The log has written 20 bytes, the most it writes; further lines are left out.", logger.lines[2].hint);
	EXPECT_EQ(irr::ELL_WARNING, logger.lines[2].level);

	// A source installed again, as by a new engine, begins a new total of its limits.
	setLoggerSource(installedLog, SClientLimits());
	// A line of exactly the new total is admitted, and after it not one more byte.
	EXPECT_TRUE(admitLogLine(limitOf(EL_LOG_BYTES)));
	EXPECT_FALSE(admitLogLine(1));
	setLoggerSource(nullptr, SClientLimits());
	installedLogger = nullptr;
}

} // namespace
} // namespace orv
