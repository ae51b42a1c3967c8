// Cutting the server's stream into blocks and frames: what reaches the parser after each receive.

#include "NetTestSupport.h"
#include "support/CRecordingLogger.h"

#include "net/CFrameDispatcher.h"
#include "net/CReceiveStream.h"
#include "net/intake/ReceiveWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orv;
using namespace orv::rxtest;
using orv::test::CRecordingLogger;

namespace {

// The bytes of one receive, and the packets the parser should have received once that receive has
// been processed.
struct Step
{
	Bytes received;
	std::vector<Bytes> dispatched;
};

// Steps are built from the writer, in stream order, because its keystream advances block by block
// and must match the client's incoming one. errorLine is the one error line expected, or null when
// the logger must stay empty.
struct Case
{
	const char* name;
	std::function<std::vector<Step>(CBlockWriter&)> steps;
	const char* errorLine;
};

// frame(A) is 01 03 00 07 61, so raw(frame(A)) is 00 06 00 followed by those five bytes scrambled:
// a length of 6 counts the type byte.
const Bytes A = {0x00, 0x07, 'a'};
const Bytes B = {0x00, 0x08, 'b', 'b'};

// The end is clamped to the size, so a large bound such as 99 means "to the end".
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to)
{
	return Bytes(bytes.begin() + from, bytes.begin() + std::min(to, bytes.size()));
}

// The L = 0 and L = 1 blocks are written by hand, not through the writer, so its keystream does
// not move. A still decodes after them, which shows the client's keystream does not move either.
const Case Cases[] = {
	{"partial length waits",
		[](CBlockWriter& w) {
			const Bytes block = w.raw(frame(A));
			return std::vector<Step>{{slice(block, 0, 1), {}}, {slice(block, 1, 99), {A}}};
		},
		nullptr},
	{"partial body completed by the next receive",
		[](CBlockWriter& w) {
			const Bytes block = w.raw(frame(A));
			return std::vector<Step>{{slice(block, 0, 4), {}}, {slice(block, 4, 99), {A}}};
		},
		nullptr},
	{"L = 0 is an empty block",
		[](CBlockWriter& w) {
			return std::vector<Step>{{{0x00, 0x00}, {}}, {w.raw(frame(A)), {A}}};
		},
		nullptr},
	{"L = 1 leaves the keystream where it was",
		[](CBlockWriter& w) {
			return std::vector<Step>{{{0x00, 0x01, 0x00}, {}}, {w.raw(frame(A)), {A}}};
		},
		nullptr},
	{"two frames of one block in order",
		[](CBlockWriter& w) {
			return std::vector<Step>{{w.raw(concat({frame(A), frame(B)})), {A, B}}};
		},
		nullptr},
	{"two blocks of one receive",
		[](CBlockWriter& w) {
			// The first block is built before the second, so the blocks use the keystream in the
			// order the stream carries them.
			const Bytes first = w.zlibBlock(frame(A));
			return std::vector<Step>{{concat({first, w.bzip2Block(frame(B))}), {A, B}}};
		},
		nullptr},
	{"W = 0 is an empty packet",
		[](CBlockWriter& w) {
			// A width byte of 0 is a frame with no length bytes, dispatched as an empty packet.
			return std::vector<Step>{{w.raw(concat({{0x00}, frame(A)})), {{}, A}}};
		},
		nullptr},
	{"one byte at a time",
		[](CBlockWriter& w) {
			const Bytes block = w.zlibBlock(frame(B));
			std::vector<Step> steps;
			for (irr::u8 byte : block)
				steps.push_back({{byte}, {}});
			steps.back().dispatched = {B};
			return steps;
		},
		nullptr},
	{"frame continued in the next block",
		[](CBlockWriter& w) {
			// frame(B) is 01 04 00 08 62 62. The first block carries only 01 04 00.
			const Bytes whole = frame(B);
			const Bytes first = w.raw(slice(whole, 0, 3));
			return std::vector<Step>{{first, {}}, {w.raw(concat({slice(whole, 3, 99), frame(A)})), {B, A}}};
		},
		nullptr},
	{"short length field waits for the next block",
		[](CBlockWriter& w) {
			// The 302-byte packet needs a width of 2 (02 01 2E). The first block carries the width
			// and only one of the two length bytes.
			const Bytes big = concat({{0x00, 0x09}, Bytes(300, 'x')});
			const Bytes whole = frame(big);
			const Bytes first = w.raw(concat({frame(A), slice(whole, 0, 2)}));
			return std::vector<Step>{{first, {A}}, {w.zlibBlock(slice(whole, 2, 999)), {big}}};
		},
		nullptr},
	{"unknown type yields nothing, the next block decodes",
		[](CBlockWriter& w) {
			// Type 3 is none of the writer's 0, 2 or 4.
			const Bytes bad = w.block(3, frame(A));
			return std::vector<Step>{{bad, {}}, {w.raw(frame(B)), {B}}};
		},
		"Client gave incorrect packet compression type!"},
	{"corrupt zlib yields nothing, the next block decodes",
		[](CBlockWriter& w) {
			// Type 2 with bytes that are not zlib. errorLine is null, so this is dropped with no
			// line logged.
			const Bytes bad = w.block(2, concat({{0x01, 0x02, 0x03}, frame(A)}));
			return std::vector<Step>{{bad, {}}, {w.zlibBlock(frame(B)), {B}}};
		},
		nullptr},
	{"W = 5 drops the rest of the block, the next block starts clean",
		[](CBlockWriter& w) {
			// The width byte 5 is followed by frame(B), which is lost with the rest of the block.
			const Bytes bad = w.raw(concat({frame(A), {0x05, 0, 0, 0, 0, 2, 0, 7}, frame(B)}));
			return std::vector<Step>{{bad, {A}}, {w.raw(frame(B)), {B}}};
		},
		"Frame length width above 4; the rest of the decoded bytes is dropped."},
	{"a frame above 16 MiB is dropped",
		[](CBlockWriter& w) {
			// The width is 4 and the length is 0x01000001, which is 16 MiB plus one byte.
			const Bytes bad = w.raw({0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x07});
			return std::vector<Step>{{bad, {}}, {w.raw(frame(A)), {A}}};
		},
		"Frame longer than 16 MiB; the rest of the decoded bytes is dropped."},
};

class FramesTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(FramesTest, DispatchesWhatIsComplete)
{
	const Case& c = GetParam();
	CBlockWriter writer;
	CTestNetHost host;
	CRecordingLogger logger;
	std::vector<Bytes> packets;
	host.Parsers.replace(new CRecordingParser(host, host, packets));
	net::CPacketCipher incoming;
	// Key 0 matches the writer's default, so the two keystreams start equal.
	incoming.reset(0);
	net::CFrameDispatcher dispatcher(incoming, host.Parsers, &logger);
	net::packet received, decoded;
	net::CReceiveStream stream(received, decoded, SClientLimits());

	const std::vector<Step> steps = c.steps(writer);
	for (std::size_t i = 0; i < steps.size(); ++i)
	{
		// Packets are cleared before each receive, so only what that receive completed is
		// compared.
		packets.clear();
		stream.append(steps[i].received.data(), steps[i].received.size());
		stream.process(dispatcher);
		EXPECT_EQ(packets, steps[i].dispatched) << "after receive " << i;
	}
	// Once the steps are done, neither the received bytes nor the decoded bytes may be left in the
	// stream.
	EXPECT_EQ(stream.getReceivedSize(), 0u);
	EXPECT_EQ(stream.getDecodedSize(), 0u);
	if (c.errorLine)
	{
		ASSERT_EQ(logger.lines.size(), 1u);
		EXPECT_EQ(logger.lines[0].text, "net");
		EXPECT_EQ(logger.lines[0].hint, c.errorLine);
		EXPECT_EQ(logger.lines[0].level, irr::ELL_ERROR);
	}
	else
		EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
	Stream, FramesTest, ::testing::ValuesIn(Cases), [](const ::testing::TestParamInfo<Case>& info) {
		std::string name;
		// gtest takes only letters, digits and '_' in test names, so every other character of a
		// case name becomes '_'.
		for (const char* p = info.param.name; *p; ++p)
			name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
		return name;
	});

// A handler that clears the stream (a new login) ends the pass: nothing after it is dispatched.
TEST(FramesTest, ClearFromInsideADispatchEndsThePass)
{
	// Clears both stream buffers from inside parse, as a new login would. It counts how often it
	// is called.
	class CClearingParser : public CNetParse
	{
	public:
		CClearingParser(CTestNetHost& host, net::packet& received, net::packet& decoded, int& calls)
			: CNetParse(host, host)
			, Received(received)
			, Decoded(decoded)
			, Calls(calls)
		{
		}
		bool parse(net::packet&) override
		{
			++Calls;
			Received.clear();
			Decoded.clear();
			return true;
		}
		net::packet& Received;
		net::packet& Decoded;
		int& Calls;
	};
	CBlockWriter writer;
	CTestNetHost host;
	net::packet received, decoded;
	net::CReceiveStream stream(received, decoded, SClientLimits());
	int calls = 0;
	host.Parsers.replace(new CClearingParser(host, received, decoded, calls));
	net::CPacketCipher incoming;
	net::CFrameDispatcher dispatcher(incoming, host.Parsers, nullptr);
	// Two blocks, with A and B in the first and A in the second. Only the first A may reach the
	// parser.
	const Bytes bytes = concat({writer.raw(concat({frame(A), frame(B)})), writer.raw(frame(A))});
	stream.append(bytes.data(), bytes.size());
	stream.process(dispatcher);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(stream.getReceivedSize(), 0u);
}

} // namespace

namespace {

// A budget spent leaves the rest of the stream, in order, for the passes after; the first block and
// the first frame of a pass always go, and nothing past them beyond what the budget allows.
struct BudgetCase
{
	const char* name;
	// The limits for each pass. The fields left unset by budget() stay unbounded.
	net::SReceiveBudget budget;
	//! Frames (each a packet of id 0 and that many bytes, at least 3) block by block.
	std::vector<std::vector<std::size_t>> blocks;
	//! Packets dispatched by each pass until the stream is empty.
	std::vector<std::size_t> perPass;
};

// The starting point for budget(), so a case bounds only the fields it names.
const net::SReceiveBudget Unbounded = net::SReceiveBudget::unbounded();

net::SReceiveBudget budget(irr::u32 inflated, irr::u32 packets, irr::u32 work)
{
	net::SReceiveBudget b = Unbounded;
	b.inflatedBytes = inflated;
	b.packets = packets;
	b.work = work;
	return b;
}

// The cases trace as follows. Ten packets at 3 per pass give 3, 3, 3, 1. In the second case, the
// frame left over from the first block is dispatched before the next block's frames. A 100-byte
// packet frames to 102 bytes: 204 is still under 250, so a third block is decoded, and the rest
// wait. The 200000-byte frame goes alone in its pass.
const BudgetCase BudgetCases[] = {
	{"packets past the budget wait for the next pass", budget(~0u, 3, ~0u), {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
		{3, 3, 3, 1}},
	{"frames decoded before go before the next block", budget(~0u, 2, ~0u), {{3, 3, 3}, {3, 3}}, {2, 2, 1}},
	{"no block is decoded past the inflated bytes", budget(250, ~0u, ~0u), {{100}, {100}, {100}, {100}, {100}}, {3, 2}},
	{"a frame above the whole budget still goes first in its pass", budget(~0u, ~0u, 100), {{3, 200000, 3}}, {1, 1, 1}},
	{"work counts bytes too", budget(~0u, ~0u, 10), {{3, 4096, 4096, 3}}, {1, 2, 1}},
	{"nothing to do takes nothing", budget(1, 1, 1), {}, {}},
};

// The packet id is 0 from its first two bytes, and the rest are zeros until the test marks byte 2.
Bytes packetOf(std::size_t size)
{
	Bytes packet(size, 0);
	return packet;
}

class ReceiveBudgetTest : public ::testing::TestWithParam<BudgetCase>
{
};

TEST_P(ReceiveBudgetTest, LeavesTheRestInOrder)
{
	const BudgetCase& c = GetParam();
	CBlockWriter writer;
	CTestNetHost host;
	std::vector<Bytes> packets;
	host.Parsers.replace(new CRecordingParser(host, host, packets));
	net::CPacketCipher incoming;
	incoming.reset(0);
	net::CFrameDispatcher dispatcher(incoming, host.Parsers, nullptr);
	net::packet received, decoded;
	net::CReceiveStream stream(received, decoded, SClientLimits());

	std::vector<Bytes> sent;
	for (const std::vector<std::size_t>& frames : c.blocks)
	{
		Bytes joined;
		for (std::size_t size : frames)
		{
			// Each packet tells its place in the stream behind its id.
			Bytes packet = packetOf(size);
			packet[2] = static_cast<irr::u8>(sent.size());
			sent.push_back(packet);
			joined = concat({joined, frame(packet)});
		}
		// Larger than a block holds: the frames span blocks, as a server may cut them.
		for (std::size_t at = 0; at < joined.size(); at += 60000)
		{
			const Bytes block = writer.raw(slice(joined, at, at + 60000));
			stream.append(block.data(), block.size());
		}
	}

	std::vector<std::size_t> perPass;
	// The cap of 100 passes ends the loop if the stream never runs dry.
	for (int pass = 0; pass < 100 && stream.hasWork(); ++pass)
	{
		const std::size_t before = packets.size();
		const net::SReceiveWork done = stream.process(dispatcher, c.budget);
		perPass.push_back(packets.size() - before);
		EXPECT_EQ(done.packets, packets.size() - before) << c.name;
		// Past the first piece of each kind, nothing beyond the budget.
		EXPECT_TRUE(done.packets <= 1 || done.packets <= c.budget.packets) << c.name;
		// A pass may overshoot the inflated budget by less than one block, whose length is at most
		// 65535.
		EXPECT_TRUE(done.blocks <= 1 || done.inflatedBytes < irr::u64(c.budget.inflatedBytes) + 65535) << c.name;
	}
	EXPECT_EQ(perPass, c.perPass) << c.name;
	// Over all passes, each packet is dispatched exactly once and in the order it was sent.
	EXPECT_EQ(packets, sent) << c.name << ": every packet once, in order";
	EXPECT_FALSE(stream.hasWork());
	EXPECT_EQ(stream.getReceivedSize(), 0u);
	EXPECT_EQ(stream.getDecodedSize(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
	Budget, ReceiveBudgetTest, ::testing::ValuesIn(BudgetCases), [](const ::testing::TestParamInfo<BudgetCase>& info) {
		std::string name;
		for (const char* p = info.param.name; *p; ++p)
			name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
		return name;
	});

} // namespace
