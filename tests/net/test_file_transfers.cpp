// Files sent by the server: written byte-exact in the two download folders and nowhere else.

#include "NetTestSupport.h"

#include "base/Log.h"
#include "base/Refusal.h"
#include "net/CNetParse_2D.h"
#include "base/Log.h"
#include "support/CLogLines.h"

#include <irrlicht.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace orv;
using namespace orv::rxtest;
namespace fs = std::filesystem;

namespace {

// Builds a packet the handler takes as the start of a transfer: packet id 2, the transfer id
// big-endian in two bytes, the kind, then the name's bytes with no terminator. For example,
// start(7, 1, "walk.gani") gives 00 02 00 07 01 followed by the nine letters. The cases below show
// kind 0 landing in images/downloads and kind 1 in ani.
Bytes start(irr::u16 id, irr::u8 kind, const std::string& name)
{
	return concat({{0x00, 0x02, static_cast<irr::u8>(id >> 8), static_cast<irr::u8>(id), kind}, bytesOf(name)});
}
// Packet id 3: the transfer id, then the bytes to append, passed through as they are.
Bytes data(irr::u16 id, const Bytes& bytes)
{
	return concat({{0x00, 0x03, static_cast<irr::u8>(id >> 8), static_cast<irr::u8>(id)}, bytes});
}
// Packet id 4 carries only the transfer id; its file is written by the write() call in feed() that
// follows it.
Bytes end(irr::u16 id)
{
	return {0x00, 0x04, static_cast<irr::u8>(id >> 8), static_cast<irr::u8>(id)};
}

// Each test gets its own sandbox holding the two download folders and a null-driver device.
// Packets pass through a real CNetParse_2D into the host's transfers.
class FileTransferTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The root sits in a folder of its own, so a file escaping it is seen
		// there and nothing else in the temporary folder can look like one.
		Sandbox = fs::temp_directory_path() /
			("orv-downloads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
				::testing::UnitTest::GetInstance()->current_test_info()->name());
		// Root lies one level below Sandbox, so a name that climbs out of Root still lands inside
		// Sandbox and is removed with it.
		Root = Sandbox / "root";
		// Clears anything left by an earlier run with the same seed and test name, so old files
		// are not read as new ones.
		fs::remove_all(Sandbox);
		// Only the two download folders are made. MissingDownloadFolderIsNotCreated removes one of
		// them to check that a transfer does not make it.
		fs::create_directories(Root / "images" / "downloads");
		fs::create_directories(Root / "ani");
		irr::SIrrlichtCreationParameters params;
		// The null driver with logging off opens no window and prints nothing.
		params.DriverType = irr::video::EDT_NULL;
		params.LoggingLevel = irr::ELL_NONE;
		Device = irr::createDeviceEx(params);
		ASSERT_NE(Device, nullptr);
		Host.Device = Device;
		// The root is handed over as a string ending in a separator. The tests below also pass
		// this same string to start().
		Host.Root = Root.string() + "/";
		// The handler gets the host as both its connection and its world, so its file packets
		// reach Host.Transfers.
		Host.Parsers.replace(new CNetParse_2D(Host, Host));
	}
	void TearDown() override
	{
		// An ASSERT in SetUp only returns from SetUp, and TearDown still runs, so Device may be
		// null here.
		if (Device)
			Device->drop();
		// Removing the whole sandbox also takes away any file that escaped Root.
		fs::remove_all(Sandbox);
	}

	// Dispatches each packet in order through the host's parser slot and expects every dispatch to
	// return true. After each one it writes all held bytes, using the largest size_t as the limit.
	void feed(const std::vector<Bytes>& packets)
	{
		for (const Bytes& bytes : packets)
		{
			net::packet p = net::packet::fromBytes(bytes.data(), bytes.data() + bytes.size());
			EXPECT_TRUE(Host.Parsers.dispatch(p));
			// A finished file is written by the frames after its end, before the next packet.
			EXPECT_EQ(Host.Transfers.write(~std::size_t(0)), EFTR_OK);
		}
	}

	//! Every regular file below the root, relative to it, with its content.
	std::map<std::string, std::string> files() const
	{
		std::map<std::string, std::string> all;
		// Only regular files are listed, so an empty folder left behind does not show up here.
		for (const auto& entry : fs::recursive_directory_iterator(Root))
			if (entry.is_regular_file())
			{
				std::ifstream in(entry.path(), std::ios::binary);
				// generic_string gives '/' separators, which match the keys of the expected maps
				// on every platform.
				all[fs::relative(entry.path(), Root).generic_string()] = std::string(
					std::istreambuf_iterator<char>(in), {});
			}
		return all;
	}

	fs::path Sandbox;
	fs::path Root;
	irr::IrrlichtDevice* Device = nullptr;
	CTestNetHost Host;
};

// One scenario: packets fed in order, then the exact set of regular files under the root with
// their contents.
struct Case
{
	const char* name;
	std::vector<Bytes> packets;
	std::map<std::string, std::string> files;
};

// "a repeated start" restarts id 3, so first.png's byte is dropped. "x\\y.gani" shows that a
// backslash separates folders. In "end twice writes once", id 8 is unknown after its first end, so
// "late" and the second end change nothing.
const Case Cases[] = {
	{"two data packets into ani", {start(7, 1, "walk.gani"), data(7, {0x41, 0x42}), data(7, {0x43, 0x44}), end(7)},
		{{"ani/walk.gani", "ABCD"}}},
	{"kind 0 goes to images/downloads", {start(1, 0, "tree.png"), data(1, {0x00, 0xFF, 0x00}), end(1)},
		{{"images/downloads/tree.png", std::string("\x00\xFF\x00", 3)}}},
	{"interleaved transfers stay apart",
		{start(1, 0, "a.png"), start(2, 1, "b.gani"), data(2, bytesOf("bb")), data(1, bytesOf("aa")),
			data(1, bytesOf("A")), end(2), end(1)},
		{{"images/downloads/a.png", "aaA"}, {"ani/b.gani", "bb"}}},
	{"a repeated start drops the first file",
		{start(3, 0, "first.png"), data(3, bytesOf("1")), start(3, 0, "second.png"), data(3, bytesOf("2")), end(3)},
		{{"images/downloads/second.png", "2"}}},
	{"an empty file is written", {start(4, 1, "empty.gani"), end(4)}, {{"ani/empty.gani", ""}}},
	{"subfolders are made inside the download folder",
		{start(5, 0, "tiles/grass/a.png"), data(5, bytesOf("g")), end(5), start(6, 1, "x\\y.gani"),
			data(6, bytesOf("y")), end(6)},
		{{"images/downloads/tiles/grass/a.png", "g"}, {"ani/x/y.gani", "y"}}},
	{"data and end without a start are ignored", {data(9, bytesOf("x")), end(9)}, {}},
	{"end twice writes once", {start(8, 1, "once.gani"), end(8), data(8, bytesOf("late")), end(8)},
		{{"ani/once.gani", ""}}},
};

// The folders are cleared between cases, but Host and its transfers are kept. An open count of 0
// after each case shows that no case leaves a transfer behind for the next.
TEST_F(FileTransferTest, WritesFilesByteExact)
{
	for (const Case& c : Cases)
	{
		fs::remove_all(Root / "images" / "downloads");
		fs::remove_all(Root / "ani");
		fs::create_directories(Root / "images" / "downloads");
		fs::create_directories(Root / "ani");
		feed(c.packets);
		EXPECT_EQ(files(), c.files) << c.name;
		EXPECT_EQ(Host.Transfers.getOpenCount(), 0u) << c.name;
	}
}

// A start that must be refused, either for its name or for a kind with no download folder.
struct HostileCase
{
	const char* name;
	irr::u8 kind;
	std::string fileName;
};

// Each name either leaves the folder, is absolute, or is empty or has an empty component. Others
// use a drive letter or a control character. Kinds 2 and 5 have no folder in the cases above.
const HostileCase HostileCases[] = {
	{"parent step", 0, "../x"},
	{"parent steps behind a folder", 0, "a/../../x"},
	{"absolute path", 1, "/tmp/orv-hostile-x"},
	{"parent alone", 0, ".."},
	{"current folder", 1, "."},
	{"empty name", 0, ""},
	{"empty component", 0, "a//b"},
	{"backslash parent steps", 1, "a\\..\\..\\x"},
	{"trailing separator", 0, "a/"},
	{"drive letter", 0, "C:x"},
	{"control character", 1,
		"a\x01"
		"b"},
	{"kind 5", 5, "x.png"},
	{"kind 2", 2, "x.png"},
};

// Every case reuses id 1. An open count of 0 after each case shows that the start was refused
// rather than the transfer being opened and then dropped.
TEST_F(FileTransferTest, HostileNamesAndKindsOpenNoTransfer)
{
	for (const HostileCase& c : HostileCases)
	{
		feed({start(1, c.kind, c.fileName), data(1, bytesOf("evil")), end(1)});
		EXPECT_EQ(Host.Transfers.getOpenCount(), 0u) << c.name;
	}
	EXPECT_TRUE(files().empty());
	EXPECT_FALSE(fs::exists("/tmp/orv-hostile-x"));
	// Root's parent is the sandbox, which is where "../x" would land.
	EXPECT_FALSE(fs::exists(Root.parent_path() / "x"));
}

// The refused second start under id 1 also drops good.png. Because of that, "b" and the end find
// no transfer, and no file is written.
TEST_F(FileTransferTest, ARefusedStartDropsTheTransferItReuses)
{
	feed({start(1, 0, "good.png"), data(1, bytesOf("g")), start(1, 0, "../bad.png"), data(1, bytesOf("b")), end(1)});
	EXPECT_TRUE(files().empty());
}

// The transfer is refused at its start, and the folder that is missing stays missing.
TEST_F(FileTransferTest, MissingDownloadFolderIsNotCreated)
{
	fs::remove_all(Root / "ani");
	feed({start(1, 1, "walk.gani"), data(1, bytesOf("w")), end(1)});
	EXPECT_FALSE(fs::exists(Root / "ani"));
	EXPECT_EQ(Host.Transfers.getOpenCount(), 0u);
}

// The download folders' disk: what is there already, whole blocks for every file and folder, and a
// file that replaces another gives its room back.
TEST_F(FileTransferTest, TheDownloadFoldersHoldNoMoreThanTheirDiskLimit)
{
	// The limit is ten blocks. old.gani has 3 * block - 1 bytes, which is charged as three whole
	// blocks, leaving seven.
	const std::size_t block = limitOf(EL_DOWNLOAD_BLOCK_BYTES);
	const SClientLimits limits = SClientLimits().set(EL_DOWNLOADS_DISK_BYTES, 10 * block);
	{
		std::ofstream old(Root / "ani" / "old.gani", std::ios::binary);
		old << std::string(3 * block - 1, 'o');
	}
	// These are transfers of the test's own, not the host's, so the disk limit applies to them
	// alone.
	CFileTransfers transfers(limits);
	const Bytes page(block, 'p');
	struct Step
	{
		char action;
		irr::u16 id;
		const char* name;
		std::size_t blocks;
		EFileTransferResult result;
	};
	// Trace: a.gani takes 4 blocks, for 7 in all. b.gani's 3 blocks would make 10, but its folder
	// sub adds one more, so its end is refused. Replacing old.gani frees its 3 blocks, so 6 fit
	// and a seventh does not. An empty old.gani then costs 1 block and c.gani costs 2, for 7.
	const Step steps[] = {
		{'s', 1, "a.gani", 0, EFTR_OK},
		{'a', 1, "", 4, EFTR_OK},
		{'e', 1, "", 0, EFTR_OK},
		{'s', 2, "sub/b.gani", 0, EFTR_OK},
		// Three blocks of data fit, but not with the folder they need.
		{'a', 2, "", 3, EFTR_OK},
		{'e', 2, "", 0, EFTR_DISK_FULL},
		// A file in old.gani's place has old.gani's three blocks too.
		{'s', 3, "old.gani", 0, EFTR_OK},
		{'a', 3, "", 6, EFTR_OK},
		{'a', 3, "", 1, EFTR_DISK_FULL},
		{'s', 4, "old.gani", 0, EFTR_OK},
		{'e', 4, "", 0, EFTR_OK},
		{'s', 5, "c.gani", 0, EFTR_OK},
		{'a', 5, "", 2, EFTR_OK},
		{'e', 5, "", 0, EFTR_OK},
	};
	for (const Step& step : steps)
	{
		// For 'a', pages are appended one at a time and the loop stops at the first failure, so
		// the result is that failure or EFTR_OK.
		EFileTransferResult result = EFTR_OK;
		if (step.action == 's')
			result = transfers.start(step.id, 1, step.name, Host.Root);
		else if (step.action == 'e')
			result = transfers.finish(step.id, Device->getFileSystem());
		else
			for (std::size_t i = 0; i < step.blocks && result == EFTR_OK; ++i)
				result = transfers.append(step.id, page.data(), static_cast<irr::u32>(page.size()));
		EXPECT_EQ(result, step.result) << step.action << " " << step.id;
		// The check runs after every step, so the charged disk never passes the limit, not even in
		// the middle of a file.
		EXPECT_LE(transfers.getDiskBytes(), limits[EL_DOWNLOADS_DISK_BYTES]) << step.action << " " << step.id;
	}
	// a.gani (4 blocks), old.gani emptied (1), c.gani (2).
	EXPECT_EQ(transfers.getDiskBytes(), 7 * block);
	// Until this point the finished files are only held. Here they are all written out.
	EXPECT_EQ(transfers.write(~std::size_t(0)), EFTR_OK);
	EXPECT_EQ(files(),
		(std::map<std::string, std::string>{{"ani/a.gani", std::string(4 * block, 'p')}, {"ani/old.gani", ""},
			{"ani/c.gani", std::string(2 * block, 'p')}}));
}

// A file is written in pieces beside its place and takes it whole: cut off by a new connection, it
// leaves the file it was to replace as it was and nothing beside it.
TEST_F(FileTransferTest, AFileCutOffWhileWrittenLeavesTheOldOne)
{
	// The old file holds "old". The new one is 100000 bytes, and after a 60000-byte write, 40000
	// bytes are still waiting.
	const fs::path file = Root / "ani" / "walk.gani";
	std::ofstream(file) << "old";
	CFileTransfers transfers{SClientLimits()};
	const Bytes bytes(100000, 'n');
	// Both rounds use one transfers object. After the cut-off round, the written round restarts id
	// 1 with "old" still in place.
	for (const bool cutOff : {true, false})
	{
		SCOPED_TRACE(cutOff ? "cut off" : "written");
		ASSERT_EQ(transfers.start(1, 1, "walk.gani", Host.Root), EFTR_OK);
		ASSERT_EQ(transfers.append(1, bytes.data(), static_cast<irr::u32>(bytes.size())), EFTR_OK);
		ASSERT_EQ(transfers.finish(1, Device->getFileSystem()), EFTR_OK);
		EXPECT_EQ(transfers.write(60000), EFTR_OK);
		EXPECT_EQ(transfers.getBytesToWrite(), 40000u);
		// Halfway through, the old content is still in place, so the new file is being written
		// beside it.
		EXPECT_EQ(files().at("ani/walk.gani"), "old");
		if (cutOff)
			transfers.clear();
		else
			EXPECT_EQ(transfers.write(40000), EFTR_OK);
		EXPECT_FALSE(transfers.isWriting());
		EXPECT_EQ(transfers.getHeldBytes(), 0u);
		// Only walk.gani is listed in either round, so no piece of the new file stays beside it.
		EXPECT_EQ(files(),
			(std::map<std::string, std::string>{
				{"ani/walk.gani", cutOff ? "old" : std::string(bytes.begin(), bytes.end())}}));
	}
}

// A client that ended while writing a file left it under its part name: the next measure of the
// folders removes it and does not count it.
TEST_F(FileTransferTest, AHalfWrittenFileLeftBehindIsRemoved)
{
	// The part file is 100000 bytes, enough that counting it would be seen in the total below.
	fs::create_directories(Root / "images" / "downloads" / "sub");
	std::ofstream(Root / "images" / "downloads" / "sub" / "big.png:part") << std::string(100000, 'h');
	std::ofstream(Root / "ani" / "kept.gani") << "k";
	CFileTransfers transfers{SClientLimits()};
	// The folders are measured when a transfer starts. That is when the part file is removed.
	ASSERT_EQ(transfers.start(1, 0, "a.png", Host.Root), EFTR_OK);
	// kept.gani and the folder sub, a block each.
	EXPECT_EQ(transfers.getDiskBytes(), 2 * limitOf(EL_DOWNLOAD_BLOCK_BYTES));
	EXPECT_EQ(files(), (std::map<std::string, std::string>{{"ani/kept.gani", "k"}}));
}

// With the default limits, 8 chunks of 8 MiB (exactly 64 MiB) are accepted. One more byte is
// refused, and the transfer is dropped, so the next append finds no such id.
TEST_F(FileTransferTest, ATransferAbove64MiBIsDropped)
{
	CFileTransfers transfers{SClientLimits()};
	ASSERT_EQ(transfers.start(1, 0, "big.png", Host.Root), EFTR_OK);
	const Bytes chunk(8u << 20, 'z');
	for (int i = 0; i < 8; ++i)
		ASSERT_EQ(transfers.append(1, chunk.data(), static_cast<irr::u32>(chunk.size())), EFTR_OK);
	EXPECT_EQ(transfers.append(1, chunk.data(), 1), EFTR_TOO_LARGE);
	EXPECT_EQ(transfers.getOpenCount(), 0u);
	EXPECT_EQ(transfers.append(1, chunk.data(), 1), EFTR_UNKNOWN_ID);
}

// One step on transfers with small limits: 's' starts a transfer named by `size` letters, 'a' appends
// `size` bytes, 'e' ends it.
struct SLimitStep
{
	// 's', 'a' or 'e', as for the steps of the disk test.
	char action;
	irr::u16 id;
	// The number of name letters for 's', the number of bytes for 'a', and unused for 'e'.
	std::size_t size;
	EFileTransferResult result;
};

struct LimitCase
{
	const char* name;
	std::vector<SLimitStep> steps;
	// The number of transfers still open after the last step.
	std::size_t open;
};

// Names may be longer than the total, to be refused by it.
const SClientLimits SmallLimits = SClientLimits()
									  .set(EL_DOWNLOAD_FILE_BYTES, 1000)
									  .set(EL_DOWNLOADS_HELD_BYTES, 8000)
									  .set(EL_DOWNLOADS_OPEN, 4)
									  .set(EL_CONTENT_NAME_CHARACTERS, 10000);

// The cases trace as follows. Names of 3000, 3000 and 3000 would hold 9000, which is over 8000.
// 10001 letters pass the content-name limit. After 4 are open the fifth is refused, while
// restarting id 4 is not, and ending 1 makes room. The 700-byte append stays within the 1000-byte
// file limit (200 + 700) yet passes the total, so transfer 3 is dropped, leaving 3 open. Pieces of
// 1, 3, 100 and 896 reach exactly 1000. Restarting id 1 with a one-letter name frees about 3000.
const LimitCase LimitCases[] = {
	{"long names count against the total",
		{{'s', 1, 3000, EFTR_OK}, {'s', 2, 3000, EFTR_OK}, {'s', 3, 3000, EFTR_ALL_TOO_LARGE}}, 2},
	{"a name alone above the total opens nothing", {{'s', 1, 9000, EFTR_ALL_TOO_LARGE}}, 0},
	{"a name longer than any content name opens nothing", {{'s', 1, 10001, EFTR_LONG_NAME}}, 0},
	{"bounded number of open transfers",
		{{'s', 1, 1, EFTR_OK}, {'s', 2, 1, EFTR_OK}, {'s', 3, 1, EFTR_OK}, {'s', 4, 1, EFTR_OK},
			{'s', 5, 1, EFTR_TOO_MANY}, {'s', 4, 1, EFTR_OK}, {'e', 1, 0, EFTR_OK}, {'s', 5, 1, EFTR_OK}},
		4},
	{"names leave less room for data",
		{{'s', 1, 3400, EFTR_OK}, {'s', 2, 3400, EFTR_OK}, {'s', 3, 1, EFTR_OK}, {'a', 3, 200, EFTR_OK},
			{'a', 3, 700, EFTR_ALL_TOO_LARGE}, {'s', 4, 1, EFTR_OK}, {'a', 4, 200, EFTR_OK}},
		3},
	{"many small pieces fill a file to its limit",
		{{'s', 1, 1, EFTR_OK}, {'a', 1, 1, EFTR_OK}, {'a', 1, 3, EFTR_OK}, {'a', 1, 100, EFTR_OK},
			{'a', 1, 896, EFTR_OK}, {'a', 1, 1, EFTR_TOO_LARGE}},
		0},
	{"a start under a used id makes room",
		{{'s', 1, 3000, EFTR_OK}, {'s', 2, 3000, EFTR_OK}, {'s', 1, 1, EFTR_OK}, {'s', 3, 3000, EFTR_OK}}, 3},
};

// sizes is a lower bound on what each open transfer holds, namely its name plus its data. A
// refused step drops its id. A finished transfer stays in, since its file is held until it is
// written.
TEST_F(FileTransferTest, EverythingATransferHoldsCountsAgainstTheLimits)
{
	for (const LimitCase& c : LimitCases)
	{
		CFileTransfers transfers(SmallLimits);
		std::map<irr::u16, std::size_t> sizes;
		for (const SLimitStep& step : c.steps)
		{
			EFileTransferResult result = EFTR_OK;
			if (step.action == 's')
			{
				result = transfers.start(step.id, 0, std::string(step.size, 'n'), Host.Root);
				sizes[step.id] = step.size;
			}
			else if (step.action == 'a')
			{
				const Bytes bytes(step.size, 'd');
				result = transfers.append(step.id, bytes.data(), static_cast<irr::u32>(bytes.size()));
				sizes[step.id] += step.size;
			}
			else
			{
				result = transfers.finish(step.id, Device->getFileSystem());
			}
			if (result != EFTR_OK)
				sizes.erase(step.id);
			EXPECT_EQ(result, step.result) << c.name << ": " << step.action << " " << step.id;
			std::size_t least = 0;
			for (const auto& held : sizes)
				least += held.second;
			EXPECT_LE(transfers.getHeldBytes(), SmallLimits[EL_DOWNLOADS_HELD_BYTES]) << c.name;
			EXPECT_GE(transfers.getHeldBytes(), least) << c.name;
		}
		EXPECT_EQ(transfers.getOpenCount(), c.open) << c.name;
		// clear() must release everything: names, data and finished files that were never written.
		transfers.clear();
		EXPECT_EQ(transfers.getHeldBytes(), 0u) << c.name;
	}
}

// One line for each kind of refusal until the next connection, however often the server meets it.
TEST_F(FileTransferTest, RefusedStartsAreLoggedOnNetOnceForEachKind)
{
	// The host's own transfers are replaced, so the handler's refusals use the small limits.
	Host.Transfers = CFileTransfers(SmallLimits);
	forgetRefusals();
	// The device's logger is routed to CLogLines through the event receiver, and setLogger points
	// the code's log at that logger.
	test::CLogLines lines;
	Device->setEventReceiver(&lines);
	Device->getLogger()->setLogLevel(irr::ELL_WARNING);
	setLogger(Device->getLogger());
	// The 9000-letter name passes the 8000-byte total. Ids 1 to 4 then open, and 5 and 6 are
	// refused by count. Only 5 gets a line, but both are counted.
	std::vector<Bytes> packets{start(9, 1, std::string(9000, 'n'))};
	for (irr::u16 id = 1; id <= 6; ++id)
		packets.push_back(start(id, 0, "f" + std::to_string(id)));
	feed(packets);
	setLogger(nullptr);
	Device->setEventReceiver(nullptr);
	EXPECT_EQ(Host.Transfers.getOpenCount(), 4u);
	EXPECT_EQ(lines.count("net: Refused file transfer 5: 4 transfers are open already."), 1u);
	EXPECT_EQ(lines.count("net: Refused file transfer 6:"), 0u);
	EXPECT_EQ(countRefusals("net: open transfers"), 2u);
	EXPECT_EQ(lines.count("net: Refused file transfer 9: the open transfers together would exceed"), 1u);
}

} // namespace
