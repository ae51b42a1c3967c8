// The send queue on a scripted socket: which frames travel together, how each
// block is compressed, and what waits when the socket cannot take it all.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Refusal.h"
#include "net/CPacketCipher.h"
#include "net/CSendQueue.h"
#include "net/ISocket.h"
#include "net/LoginPacket.h"
#include "net/compression.h"
#include "support/CFakeSocket.h"
#include "support/CRecordingLogger.h"
#include "support/SentBlocks.h"

using orv::net::CPacketCipher;
using orv::net::CSendQueue;
using orv::net::packet;
using orv::test::CFakeSocket;

namespace {

// A frame of exactly `size` bytes, header included, its body random or repetitive.
packet frameOfSize(irr::u32 size, bool random, irr::u32 seed = 1)
{
	// Picks the narrowest length width that makes the whole frame exactly size bytes: one width
	// byte, width bytes of length, then the body. For example, 40 gives width 1, 300 gives width 2
	// and 70000 gives width 3.
	const irr::u8 width = size - 2 <= 0xFF ? 1 : (size - 3 <= 0xFFFF ? 2 : 3);
	// The body is what is left after the header. For example, size 40 leaves a 38-byte body and
	// size 300 leaves a 297-byte body.
	const irr::u32 body = size - 1 - width;
	packet frame = packet::fromU8(width);
	frame.append(packet::fromInt(width, body));
	std::vector<irr::u8> bytes(body);
	// Seeded, so equal arguments always rebuild the same frame, which lets later tests compare
	// sent bytes against a second call. Repetitive bodies do not use the generator at all.
	std::mt19937 generator(seed);
	for (irr::u32 i = 0; i < body; ++i)
		bytes[i] = random ? irr::u8(generator()) : irr::u8(i % 7);
	frame.appendBytes(bytes.data(), body);
	return frame;
}

std::string bytesOf(const packet& p)
{
	// Copies the raw bytes, zeros included, so frames and wire bytes compare as strings.
	return std::string(reinterpret_cast<const char*>(p.getData()), p.getSize());
}

// The wire bytes of a flush that forms at most one block a call, called until
// no frame is left: frames joined in order while the block holds less than
// 0xC000 and the next fits within 0xF000 (one larger frame alone), plain up to
// 55 bytes, zlib up to 8,192, bzip2 above, the head scrambled, the length and
// type in front.
std::string oneBlockAtATime(std::vector<packet> frames)
{
	// A fresh cipher kept across every block, so its state carries from one block to the next as
	// the queue's own cipher does.
	CPacketCipher cipher;
	std::string wire;
	size_t next = 0;
	while (next < frames.size())
	{
		packet block;
		// A frame over 0xF000 starts a block by itself; since it already passes 0xC000, the join
		// loop below adds nothing to it.
		if (frames[next].getSize() > 0xF000)
			block.append(frames[next++]);
		// For example, 50000 then 5000 stays apart because 50000 has passed 0xC000 (49152). 40000
		// then 21441 also stays apart because the pair makes 61441, one byte over 0xF000.
		while (block.getSize() < 0xC000 && next < frames.size() && block.getSize() + frames[next].getSize() <= 0xF000)
			block.append(frames[next++]);
		irr::u8 type = 0;
		// Above 0x2000 (8192) the block tries bzip2 and above 0x37 (55) zlib. A compressor that
		// returns false leaves type 0.
		if (block.getSize() > 0x2000)
			type = orv::net::compressBzip2(block) ? 4 : 0;
		else if (block.getSize() > 0x37)
			type = orv::net::compressZlib(block) ? 2 : 0;
		// The cipher is told the block's type before it is applied to the block.
		cipher.setWordsForCompression(type);
		const packet payload = cipher.applyCopy(block);
		// The length counts the type byte as well as the payload. For example, a plain 40-byte
		// block gives length 41 and 43 bytes on the wire.
		const irr::u32 length = payload.getSize() + 1;
		wire += char(length >> 8);
		wire += char(length & 0xFF);
		wire += char(type);
		wire += bytesOf(payload);
	}
	return wire;
}

// What waits in the queue, counted afresh: each frame with its record, and the unsent bytes.
size_t heldIn(const CSendQueue& queue)
{
	// Must match the queue's own getHeldBytes: the unsent wire bytes, plus each frame's bytes and
	// its packet record.
	size_t held = queue.getSendBuffer().getSize();
	for (const packet& frame : queue.getFrames())
		held += sizeof(packet) + frame.getSize();
	return held;
}

struct CQueueFixture
{
	CFakeSocket socket;
	// Declared after socket, so it is destroyed before the socket whose pointer it holds.
	CSendQueue queue{orv::SClientLimits()};
	// Decodes what the fake socket received, as the server would, separately from the queue's own
	// cipher.
	CPacketCipher serverCipher;
	CQueueFixture() { queue.setSocket(&socket); }
};

} // namespace

// Push cuts a byte stream into frames: a width byte, width bytes of length, then the body. Width 0
// is a one-byte frame, a width above 4 ends the cutting, and an unfinished frame is not queued.
TEST(SendQueue, PushKeepsWholeFramesOnly)
{
	struct Case
	{
		const char* name;
		std::vector<irr::u8> pushed;
		std::vector<std::string> queued;
	} cases[] = {
		{"two frames", {1, 2, 'a', 'b', 1, 1, 'c'},
			{std::string("\x01\x02"
						 "ab"),
				std::string("\x01\x01"
							"c")}},
		{"width 0 is an empty frame", {0, 1, 1, 'x'}, {std::string("\x00", 1), std::string("\x01\x01x")}},
		{"width 2", {2, 0, 3, 'a', 'b', 'c'},
			{std::string("\x02\x00\x03"
						 "abc",
				6)}},
		{"width above 4 drops the rest", {1, 1, 'a', 5, 1, 1, 1, 1, 1, 'b'},
			{std::string("\x01\x01"
						 "a")}},
		{"a frame cut short is not queued", {1, 1, 'a', 1, 9, 'b'},
			{std::string("\x01\x01"
						 "a")}},
		{"a length field cut short", {1, 1, 'a', 3, 0},
			{std::string("\x01\x01"
						 "a")}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A fresh queue for each case, so frames never carry over from one case to the next.
		CSendQueue queue{orv::SClientLimits()};
		queue.push(packet::fromBytes(c.pushed.data(), c.pushed.data() + c.pushed.size()));
		std::vector<std::string> queued;
		for (const packet& frame : queue.getFrames())
			queued.push_back(bytesOf(frame));
		EXPECT_EQ(c.queued, queued);
	}
}

// The engine's packets skip the cutting: each must queue as the one frame
// that pushing its frame queues, whatever width its length takes.
TEST(SendQueue, PushPayloadQueuesWhatPushingItsFrameQueues)
{
	struct Case
	{
		const char* name;
		irr::u32 size;
	} cases[] = {
		{"empty", 0},
		{"one byte", 1},
		{"the largest of width 1", 0xFF},
		{"the smallest of width 2", 0x100},
		{"the largest of width 2", 0xFFFF},
		{"width 3", 0x10000},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<irr::u8> bytes(c.size);
		for (irr::u32 i = 0; i < c.size; ++i)
			bytes[i] = irr::u8(i * 31 + 7);
		const packet payload = packet::fromBytes(bytes.data(), bytes.data() + bytes.size());
		CSendQueue direct{orv::SClientLimits()};
		direct.pushPayload(payload);
		CSendQueue cut{orv::SClientLimits()};
		cut.push(orv::net::makeFrame(payload));
		ASSERT_EQ(direct.getFrames().size(), 1u);
		ASSERT_EQ(cut.getFrames().size(), 1u);
		EXPECT_EQ(bytesOf(direct.getFrames().front()), bytesOf(cut.getFrames().front()));
		// The payload plus one width byte plus the width's length bytes. For example, 0x100 bytes
		// give 256 + 1 + 2 = 259, and an empty payload gives 2 bytes, unlike the one-byte width-0
		// frame that push accepts.
		EXPECT_EQ(direct.getFrames().front().getSize(), c.size + 1 + (c.size > 0xFFFF ? 3 : c.size > 0xFF ? 2 : 1));
	}
}

TEST(SendQueue, FlushJoinsFramesUpToTheBlockLimit)
{
	struct Case
	{
		const char* name;
		std::vector<irr::u32> frames;
		// Per flush, the joined (decompressed) size of the block it sends.
		std::vector<irr::u32> blocks;
	} cases[] = {
		{"three 30,000-byte frames", {30000, 30000, 30000}, {60000, 30000}},
		{"a frame over 0xF000 goes alone", {100, 70000, 100}, {100, 70000, 100}},
		{"nothing joins a frame over 0xF000", {70000, 100}, {70000, 100}},
		{"joining stops at 0xC000", {50000, 5000, 100}, {50000, 5100}},
		{"exactly 0xF000 joins", {40000, 21440}, {61440}},
		{"one byte more waits", {40000, 21441}, {40000, 21441}},
		{"small frames join in order", {10, 20, 30}, {60}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CQueueFixture f;
		std::string expectedJoined;
		irr::u32 seed = 1;
		for (irr::u32 size : c.frames)
		{
			const packet frame = frameOfSize(size, false, seed++);
			expectedJoined += bytesOf(frame);
			f.queue.push(frame);
		}
		// At least one flush per expected block; a flush that finds nothing left adds nothing to
		// the wire.
		for (size_t i = 0; i < c.blocks.size(); ++i)
			f.queue.flush();
		EXPECT_TRUE(f.queue.getFrames().empty());
		EXPECT_TRUE(f.queue.getSendBuffer().isEmpty());

		// The received bytes are decoded block by block with the server-side cipher, each block
		// decompressed to its joined frames.
		const std::vector<orv::test::SSentBlock> blocks = orv::test::decodeSentBlocks(
			f.socket.received, f.serverCipher);
		ASSERT_EQ(c.blocks.size(), blocks.size());
		std::string joined;
		for (size_t i = 0; i < blocks.size(); ++i)
		{
			EXPECT_EQ(c.blocks[i], blocks[i].bytes.size()) << "block " << i;
			joined += blocks[i].bytes;
		}
		// Concatenating the blocks must give back the pushed frames in their pushed order.
		EXPECT_TRUE(joined == expectedJoined) << "frames changed or reordered";
	}
}

TEST(SendQueue, CompressionFollowsTheJoinedSize)
{
	struct Case
	{
		irr::u32 size;
		bool random;
		int type; // -1: dropped
	} cases[] = {
		{3, false, 0},
		{55, false, 0},
		{56, false, 2},
		{8192, false, 2},
		{8193, false, 4},
		{61440, true, 4},
		// bzip2 cannot make random bytes fit its output buffer: they go plain.
		{65000, true, 0},
		{65534, true, 0},
		{65535, true, -1},
		{70000, true, -1},
	};
	// The two length bytes hold at most 0xFFFF, the payload plus the type byte. A plain 65534-byte
	// block gives exactly 0xFFFF; 65535 would need 0x10000, so that block is dropped with one
	// error line naming its size.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.size);
		CQueueFixture f;
		orv::test::CRecordingLogger logger;
		f.queue.setLogger(&logger);
		const packet frame = frameOfSize(c.size, c.random);
		f.queue.push(frame);
		// Stdout is captured so that any output from a compressor fails the test.
		testing::internal::CaptureStdout();
		f.queue.flush();
		EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "compressors print nothing";
		EXPECT_TRUE(f.queue.getFrames().empty());

		if (c.type < 0)
		{
			EXPECT_EQ("", f.socket.received);
			ASSERT_EQ(1u, logger.lines.size());
			EXPECT_EQ("net", logger.lines[0].text);
			EXPECT_EQ(irr::ELL_ERROR, logger.lines[0].level);
			EXPECT_NE(std::string::npos, logger.lines[0].hint.find(std::to_string(c.size))) << logger.lines[0].hint;
			continue;
		}
		EXPECT_TRUE(logger.lines.empty());
		ASSERT_GE(f.socket.received.size(), 3u);
		EXPECT_EQ(c.type, irr::u8(f.socket.received[2]));
		// Big-endian length read from the first two wire bytes.
		const irr::u32 length = (irr::u8(f.socket.received[0]) << 8) | irr::u8(f.socket.received[1]);
		EXPECT_EQ(f.socket.received.size() - 2, length) << "length counts type byte and payload";
		const std::vector<orv::test::SSentBlock> blocks = orv::test::decodeSentBlocks(
			f.socket.received, f.serverCipher);
		ASSERT_EQ(1u, blocks.size());
		EXPECT_TRUE(blocks[0].bytes == bytesOf(frame));
	}
}

TEST(SendQueue, UncompressedBlockIsScrambledOverItsFirst48Bytes)
{
	CQueueFixture f;
	const packet frame = frameOfSize(55, false);
	f.queue.push(frame);
	f.queue.flush();
	// 55 bytes is not above 0x37, so the block stays plain: 3 header bytes plus 55 bytes gives 58,
	// and the length is 56 (0x38).
	ASSERT_EQ(58u, f.socket.received.size());
	EXPECT_EQ(std::string("\x00\x38\x00", 3), f.socket.received.substr(0, 3));
	// Only the first 48 bytes of a plain block differ from the frame; everything after them is
	// sent as it is.
	EXPECT_EQ(bytesOf(frame).substr(48), f.socket.received.substr(3 + 48)) << "bytes past the scrambled head are plain";
	EXPECT_NE(bytesOf(frame).substr(0, 48), f.socket.received.substr(3, 48));
}

TEST(SendQueue, PartialSendIsFinishedByTheNextFlush)
{
	CQueueFixture f;
	f.queue.push(frameOfSize(40, false));
	// The fake socket takes at most this many bytes per send. The 40-byte frame makes a 43-byte
	// block, so 33 bytes wait.
	f.socket.takeLimit = 10;
	f.queue.flush();
	EXPECT_EQ(10u, f.socket.received.size());
	EXPECT_EQ(33u, f.queue.getSendBuffer().getSize());
	EXPECT_TRUE(f.queue.hasPending());

	// The new frame is not joined into the block that is waiting; the next flush finishes the old
	// block first, so two separate blocks decode.
	f.queue.push(frameOfSize(20, false, 2));
	f.socket.takeLimit = ~0u;
	f.queue.flush(); // the rest of the first block, then the second behind it
	EXPECT_FALSE(f.queue.hasPending());
	const std::vector<orv::test::SSentBlock> blocks = orv::test::decodeSentBlocks(f.socket.received, f.serverCipher);
	ASSERT_EQ(2u, blocks.size());
	EXPECT_TRUE(blocks[0].bytes == bytesOf(frameOfSize(40, false)));
	EXPECT_TRUE(blocks[1].bytes == bytesOf(frameOfSize(20, false, 2)));
}

TEST(SendQueue, FlushWithoutFramesSendsWhatWaited)
{
	CQueueFixture f;
	f.queue.push(frameOfSize(40, false));
	// With a take limit of 0 the whole 43-byte block waits in the send buffer.
	f.socket.takeLimit = 0;
	f.queue.flush();
	EXPECT_EQ(43u, f.queue.getSendBuffer().getSize());
	f.socket.takeLimit = ~0u;
	// A flush with no frames left still sends the bytes that waited.
	f.queue.flush();
	EXPECT_FALSE(f.queue.hasPending());
	EXPECT_EQ(1u, orv::test::decodeSentBlocks(f.socket.received, f.serverCipher).size());
}

TEST(SendQueue, DisconnectedOrMissingSocketKeepsEverything)
{
	for (const bool missing : {false, true})
	{
		SCOPED_TRACE(missing ? "no socket" : "disconnected");
		CQueueFixture f;
		f.queue.push(frameOfSize(40, false));
		f.socket.takeLimit = 5;
		f.queue.flush();
		f.queue.push(frameOfSize(30, false));
		// With the socket disconnected or missing, the 38 unsent bytes stay put and the second
		// frame stays a frame rather than becoming a block.
		f.socket.state = orv::net::ESS_DISCONNECTED;
		if (missing)
			f.queue.setSocket(nullptr);
		f.queue.flush();
		EXPECT_EQ(5u, f.socket.received.size());
		EXPECT_EQ(38u, f.queue.getSendBuffer().getSize());
		EXPECT_EQ(1u, f.queue.getFrames().size());

		// Once the socket is back, one flush sends both the rest of the first block and the second
		// frame's block.
		f.queue.setSocket(&f.socket);
		f.socket.state = orv::net::ESS_CONNECTED;
		f.socket.takeLimit = ~0u;
		f.queue.flush();
		EXPECT_FALSE(f.queue.hasPending());
		EXPECT_EQ(2u, orv::test::decodeSentBlocks(f.socket.received, f.serverCipher).size());
	}
}

TEST(SendQueue, ClearForgetsFramesAndUnsentBytes)
{
	CQueueFixture f;
	f.queue.push(frameOfSize(40, false));
	f.socket.takeLimit = 5;
	f.queue.flush();
	f.queue.push(frameOfSize(30, false));
	// Clear drops the queued frame and the 38 unsent bytes together.
	f.queue.clear();
	EXPECT_FALSE(f.queue.hasPending());
}

TEST(SendQueue, SwitchedOffCipherTakesFramesButSendsOnlyWhatWaited)
{
	CQueueFixture f;
	f.queue.push(frameOfSize(40, false));
	f.socket.takeLimit = 5;
	f.queue.flush();
	// With generation 1, the next flush finishes the 38 waiting bytes and takes the new frame, but
	// only one block decodes on the wire.
	f.queue.getCipher().generation = 1;
	f.queue.push(frameOfSize(30, false));
	f.socket.takeLimit = ~0u;
	f.queue.flush();
	EXPECT_FALSE(f.queue.hasPending());
	EXPECT_EQ(1u, orv::test::decodeSentBlocks(f.socket.received, f.serverCipher).size());

	// resetCipher(0) brings the generation back to 0.
	f.queue.resetCipher(0);
	EXPECT_EQ(0u, f.queue.getCipher().generation);
}

TEST(SendQueue, FlushSendsBlockAfterBlockAsTheOneBlockFlushWould)
{
	struct Case
	{
		const char* name;
		// Runs of frames: how many, of what size.
		std::vector<std::pair<irr::u32, irr::u32>> frames;
		// Bytes the socket takes on the first flush; later flushes take all.
		irr::u32 firstTake;
		size_t blocks;
	} cases[] = {
		{"one small frame", {{1, 30}}, ~0u, 1},
		{"small frames making several blocks", {{4000, 37}, {2000, 61}}, ~0u, 6},
		{"a frame above 0xF000 goes alone", {{300, 40}, {1, 62000}, {300, 40}}, ~0u, 3},
		{"the socket takes part of the first block", {{4000, 37}}, 1000, 4},
		{"the socket takes nothing", {{4000, 37}}, 0, 4},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CQueueFixture f;
		std::vector<packet> frames;
		irr::u32 seed = 1;
		for (const auto& run : c.frames)
			for (irr::u32 i = 0; i < run.first; ++i, ++seed)
				frames.push_back(frameOfSize(run.second, seed % 2 == 0, seed)); // every other one random
		for (const packet& frame : frames)
			f.queue.push(frame);
		// The reference sends one block per loop pass; the queue must produce the very same wire
		// bytes, cipher state included.
		const std::string expected = oneBlockAtATime(frames);
		CPacketCipher reader;
		const std::vector<orv::test::SSentBlock> expectedBlocks = orv::test::decodeSentBlocks(expected, reader);
		// For example, 4000 frames of 37 bytes join until a block passes 49152 bytes, at 1329
		// frames (49173 bytes). That gives blocks of 1329, 1329, 1329 and 13 frames: 4 blocks.
		ASSERT_EQ(c.blocks, expectedBlocks.size());

		f.socket.takeLimit = c.firstTake;
		f.queue.flush();
		if (c.firstTake != ~0u)
		{
			EXPECT_EQ(c.firstTake, f.socket.received.size());
			// The first block's wire size is 3 header bytes plus its length minus the type byte,
			// which the length already counts.
			const irr::u32 firstBlock = 3 + ((irr::u8(expected[0]) << 8) | irr::u8(expected[1])) - 1;
			EXPECT_EQ(firstBlock - c.firstTake, f.queue.getSendBuffer().getSize())
				<< "the rest of the first block waits";
			irr::u32 queued = 0;
			for (const packet& frame : f.queue.getFrames())
				queued += frame.getSize();
			// These cases use only 37-byte frames. Everything not in the first block must still
			// wait as frames, so a socket that takes little means just one block is formed.
			EXPECT_EQ(frames.size() * 37 - expectedBlocks[0].bytes.size(), queued) << "the frames behind it wait";
			f.socket.takeLimit = ~0u;
			f.queue.flush();
		}
		EXPECT_FALSE(f.queue.hasPending());
		EXPECT_EQ(expected.size(), f.socket.received.size());
		EXPECT_TRUE(expected == f.socket.received) << "the blocks differ from those of one block a flush";
	}
}

// A server that takes nothing lets the queue grow only to its bound: the frame that would pass it
// gives the connection up (the engine then sees a lost one) and drops what waited, with one line.
TEST(SendQueue, WhatWaitsIsBoundedAndPastTheBoundTheConnectionIsGivenUp)
{
	struct Case
	{
		const char* name;
		orv::net::ESocketState state;
	} cases[] = {
		{"a connected server that reads nothing", orv::net::ESS_CONNECTED},
		{"no connection", orv::net::ESS_DISCONNECTED},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Refusals are counted globally, so the count is reset before each case.
		orv::forgetRefusals();
		CQueueFixture f;
		f.socket.state = c.state;
		f.socket.takeLimit = 0;
		const packet frame = frameOfSize(1000, false);
		size_t pushed = 0;
		while (orv::countRefusals("net: send queue") == 0)
		{
			f.queue.push(frame);
			// Every 4096 pushes a flush turns frames into blocks; with a take limit of 0 those
			// blocks wait in the send buffer instead.
			if (++pushed % 4096 == 0)
				f.queue.flush();
			ASSERT_LE(f.queue.getHeldBytes(), orv::limitOf(orv::EL_SEND_QUEUE_BYTES));
			// The running count is checked against a fresh recount only while the connection is
			// still up.
			if (pushed % 4096 == 0 && orv::countRefusals("net: send queue") == 0)
				ASSERT_EQ(f.queue.getHeldBytes(), heldIn(f.queue));
		}
		// Each push adds 1000 bytes, so at least half the bound must have been pushed before the
		// refusal came.
		EXPECT_GE(pushed * 1000, size_t(orv::limitOf(orv::EL_SEND_QUEUE_BYTES)) / 2)
			<< "the bound was reached, not met early";
		EXPECT_EQ(f.socket.state, orv::net::ESS_DISCONNECTED);
		EXPECT_FALSE(f.queue.hasPending());
		EXPECT_EQ(f.queue.getHeldBytes(), 0u);
		EXPECT_TRUE(f.socket.received.empty());

		// Frames queue again behind it, as they do for any lost connection.
		f.queue.push(frame);
		EXPECT_EQ(f.queue.getHeldBytes(), heldIn(f.queue));
		EXPECT_EQ(orv::countRefusals("net: send queue"), 1u);
	}
}

// The count of what waits follows every way frames leave and come back: joined into blocks, put
// back when the socket was not ready, sent, dropped by a switched-off cipher, cleared.
TEST(SendQueue, WhatWaitsIsCountedThroughEveryFlush)
{
	CQueueFixture f;
	irr::u32 seed = 1;
	for (int i = 0; i < 3000; ++i, ++seed)
		f.queue.push(frameOfSize(37 + seed % 300, seed % 2 == 0, seed));
	// Takes of nothing, part of a block, more than one block, nothing again and then everything:
	// each path must keep the count exact.
	for (const irr::u32 take : {0u, 1000u, 70000u, 0u, ~0u})
	{
		f.socket.takeLimit = take;
		f.queue.flush();
		EXPECT_EQ(f.queue.getHeldBytes(), heldIn(f.queue)) << take;
	}
	EXPECT_EQ(f.queue.getHeldBytes(), 0u);
	f.queue.push(frameOfSize(40, false));
	// Generation 1 leaves the frame taken but not sent; the count must follow that too.
	f.queue.getCipher().generation = 1;
	f.queue.flush();
	EXPECT_EQ(f.queue.getHeldBytes(), heldIn(f.queue));
	f.queue.push(frameOfSize(40, false));
	f.queue.clear();
	EXPECT_EQ(f.queue.getHeldBytes(), 0u);
}
