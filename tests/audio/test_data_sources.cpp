/*
 * Runs the memory-backed and file-backed data sources through one shared table of read and seek
 * steps, expecting the same byte counts and positions from both. It then checks that the memory
 * source copies its input and refuses null or non-positive sizes, and tests the room-then-keep
 * form together with its per-object and class-wide held-byte counts. Last, it checks which source
 * the file factory returns when streaming and when not. Each step case gets a freshly built
 * source, so positions never carry from one case to the next, and every source is released with
 * drop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "audio/CFileSource.h"
#include "audio/CFileSourceFactory.h"
#include "audio/CMemorySource.h"

using namespace orv::audio;

namespace {

// Ten characters plus the terminator; sources are always built with size 10, so the terminator is
// never part of the data.
const char TEN_BYTES[] = "0123456789";

// A file of the given content in a temporary folder, removed afterwards.
class CTempFile
{
public:
	explicit CTempFile(const std::string& content)
	{
		// mkstemp rewrites the six X's in place, so the pattern has to be a writable array rather
		// than a string literal.
		char pattern[] = "/tmp/orv_audio_XXXXXX";
		const int fd = ::mkstemp(pattern);
		Path = pattern;
		::close(fd);
		// The descriptor was closed above, so the file is reopened by name; the temporary stream
		// flushes and closes at the end of this statement.
		std::ofstream(Path, std::ios::binary) << content;
	}
	~CTempFile() { std::remove(Path.c_str()); }
	const char* path() const { return Path.c_str(); }

private:
	std::string Path;
};

// Each step runs on a fresh source over TEN_BYTES.
struct SStep
{
	enum
	{
		READ,
		SEEK
	} kind;
	int amount;
	bool relative;
	// For a read, result is the expected byte count; for a seek, a nonzero value means the seek
	// must return true.
	int result;
	// The getCurrentPos value expected once the step is done, whether or not it succeeded.
	int position;
};

void runSteps(IDataSource& source, const std::vector<SStep>& steps, const char* name)
{
	// Large enough for every read amount in the table, the largest of which is 10.
	char out[32];
	for (size_t i = 0; i < steps.size(); ++i)
	{
		const SStep& step = steps[i];
		// Seek returns a bool, so the seek branch compares it with result != 0 instead of with
		// result itself.
		if (step.kind == SStep::READ)
			EXPECT_EQ(source.read(out, step.amount), step.result) << name << " step " << i;
		else
			EXPECT_EQ(source.seek(step.amount, step.relative), step.result != 0) << name << " step " << i;
		EXPECT_EQ(source.getCurrentPos(), step.position) << name << " step " << i;
	}
}

// Example from the first case: read 4 leaves position 4, read 10 gets only the 6 bytes left and
// reaches 10, then read 5 gets 0. A failed seek still moves the position to the nearer bound, as
// in seek 12 ending at 10.
const struct
{
	const char* name;
	std::vector<SStep> steps;
} STEP_CASES[] = {
	{"reads to the end",
		{{SStep::READ, 4, false, 4, 4}, {SStep::READ, 10, false, 6, 10}, {SStep::READ, 5, false, 0, 10}}},
	{"seek past the end stops there", {{SStep::SEEK, 12, false, 0, 10}, {SStep::SEEK, -3, true, 1, 7}}},
	{"seek before the start stops there",
		{{SStep::SEEK, 5, false, 1, 5}, {SStep::SEEK, -6, true, 0, 0}, {SStep::SEEK, -1, false, 0, 0}}},
	{"negative and empty reads", {{SStep::READ, -4, false, 0, 0}, {SStep::READ, 0, false, 0, 0}}},
	{"seek to the end exactly", {{SStep::SEEK, 10, false, 1, 10}, {SStep::READ, 1, false, 0, 10}}},
};

} // namespace

TEST(AudioDataSources, MemorySourceSteps)
{
	for (const auto& c : STEP_CASES)
	{
		// A new source per case, so every case starts at position 0.
		CMemorySource* source = new CMemorySource(TEN_BYTES, 10);
		ASSERT_TRUE(source->isValid());
		EXPECT_EQ(source->getSize(), 10);
		runSteps(*source, c.steps, c.name);
		source->drop();
	}
}

TEST(AudioDataSources, FileSourceSteps)
{
	CTempFile file(TEN_BYTES);
	for (const auto& c : STEP_CASES)
	{
		CFileSource* source = new CFileSource(file.path());
		ASSERT_TRUE(source->isValid());
		EXPECT_EQ(source->getSize(), 10);
		runSteps(*source, c.steps, c.name);
		source->drop();
	}
}

TEST(AudioDataSources, MemorySourceCopiesAndRefusesNothing)
{
	char bytes[4] = {1, 2, 3, 4};
	CMemorySource* copy = new CMemorySource(bytes, 4);
	// Changed after construction; the read below still gives 1, which shows the source kept its
	// own copy.
	bytes[0] = 9;
	char out[4];
	EXPECT_EQ(copy->read(out, 4), 4);
	EXPECT_EQ(out[0], 1);
	copy->drop();

	struct Case
	{
		const char* name;
		const void* data;
		int size;
	} cases[] = {{"no data", nullptr, 10}, {"size 0", TEN_BYTES, 0}, {"negative size", TEN_BYTES, -5}};
	for (const Case& c : cases)
	{
		CMemorySource* source = new CMemorySource(c.data, c.size);
		EXPECT_FALSE(source->isValid()) << c.name;
		EXPECT_EQ(source->getSize(), 0) << c.name;
		EXPECT_EQ(source->read(out, 4), 0) << c.name;
		source->drop();
	}
}

// The second form is read into where it plays from: it holds its room, and
// only what was kept of it is its data.
TEST(AudioDataSources, MemorySourceKeepsWhatWasWrittenIntoItsRoom)
{
	struct Case
	{
		const char* name;
		int room;
		int kept;
		int size;
	} cases[] = {
		{"all of the room", 10, 10, 10},
		{"less than the room", 10, 4, 4},
		{"past the room", 10, 11, 0},
		{"nothing kept", 10, 0, 0},
		{"no room", 0, 0, 0},
		{"negative room", -3, 1, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::size_t heldBefore = CMemorySource::getAllHeldBytes();
		// This constructor only reserves room: both the object's and the class-wide held bytes
		// grow by the room, with a negative room counting as 0, and the source stays invalid until
		// keep.
		CMemorySource* source = new CMemorySource(c.room);
		const std::size_t room = c.room > 0 ? static_cast<std::size_t>(c.room) : 0;
		EXPECT_EQ(source->getHeldBytes(), room);
		EXPECT_EQ(CMemorySource::getAllHeldBytes() - heldBefore, room);
		EXPECT_FALSE(source->isValid());
		// No room means no pointer, so nothing is copied for the zero and negative cases.
		if (source->getRoom())
			std::memcpy(source->getRoom(), TEN_BYTES, static_cast<std::size_t>(c.room));
		// Keeping 1 to room bytes makes that count the size; 11 for a room of 10, or 0, leaves
		// size 0 and an invalid source.
		source->keep(c.kept);
		EXPECT_EQ(source->isValid(), c.size > 0);
		EXPECT_EQ(source->getSize(), c.size);
		// Kept once: the room is no longer written into.
		EXPECT_EQ(source->getRoom() != nullptr, c.size == 0 && room > 0);
		char out[10] = {};
		EXPECT_EQ(source->read(out, 10), c.size);
		EXPECT_EQ(std::memcmp(out, TEN_BYTES, static_cast<std::size_t>(c.size)), 0);
		source->drop();
		// Dropping the source must give back exactly what it held, whatever it kept.
		EXPECT_EQ(CMemorySource::getAllHeldBytes(), heldBefore);
	}
}

TEST(AudioDataSources, FactoryReadsWholeFilesUnlessStreamed)
{
	CTempFile file(TEN_BYTES);
	// Without streaming, the whole file is read into a CMemorySource.
	IDataSource* loaded = getFileSourceFactory()->createDataSource(file.path(), false);
	ASSERT_NE(loaded, nullptr);
	EXPECT_NE(dynamic_cast<CMemorySource*>(loaded), nullptr);
	EXPECT_EQ(loaded->getSize(), 10);
	loaded->drop();

	// With streaming, a CFileSource reads from the file itself, starting at position 0.
	IDataSource* streamed = getFileSourceFactory()->createDataSource(file.path(), true);
	ASSERT_NE(streamed, nullptr);
	EXPECT_NE(dynamic_cast<CFileSource*>(streamed), nullptr);
	EXPECT_EQ(streamed->getCurrentPos(), 0);
	EXPECT_EQ(streamed->getSize(), 10);
	streamed->drop();

	for (bool stream : {false, true})
	{
		for (const char* name : {"/no/such/file.ogg", ""})
		{
			// A missing or empty path still yields an object in both modes, only an invalid one,
			// so callers must check isValid rather than null.
			IDataSource* missing = getFileSourceFactory()->createDataSource(name, stream);
			ASSERT_NE(missing, nullptr) << name;
			EXPECT_FALSE(missing->isValid()) << name;
			missing->drop();
		}
	}
}
