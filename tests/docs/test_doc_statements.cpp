// What the pages say of the wire and of sounds, each against the part of the
// client that does it: the page's sentence, then what the client does.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "DocPages.h"
#include "audio/CMemorySource.h"
#include "audio/CWavDecoder.h"
#include "audio/DecoderFactories.h"
#include "base/packet.h"
#include "net/CPacketCipher.h"
#include "net/CSendQueue.h"
#include "net/LoginPacket.h"
#include "support/CFakeSocket.h"
#include "support/SentBlocks.h"
#include "world/CAttributeList.h"

namespace orv::test {
namespace {

TEST(DocStatements, AFlushSendsEveryBlockThatWaits)
{
	ASSERT_TRUE(pageSays("docs/players.md",
		"Each drawn frame it sends every block that waits, one after another, for as long as the socket takes them; "
		"what the socket does not take waits for the next frame."));
	struct Case
	{
		const char* name;
		std::vector<irr::u32> frames; // payload bytes of each
		irr::u32 takeLimit;           // bytes the socket takes a call at the first flush
		size_t blocks;                // sent in all
	};
	const Case cases[] = {
		{"three frames of 30,000 bytes: two blocks", {30000, 30000, 30000}, ~0u, 2},
		{"more than two blocks' worth", {40000, 40000, 40000, 40000, 40000}, ~0u, 5},
		{"small frames join in one block", {10, 20, 30}, ~0u, 1},
		{"a socket that takes part: the rest waits for the next flush", {30000, 30000, 30000}, 10, 2},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CFakeSocket socket;
		socket.takeLimit = c.takeLimit;
		net::CSendQueue queue{SClientLimits()};
		queue.setSocket(&socket);
		std::string frames;
		for (irr::u32 size : c.frames)
		{
			const std::vector<irr::u8> body(size, 'x');
			const net::packet frame = net::makeFrame(net::packet::fromBytes(body.data(), body.data() + size));
			frames.append(reinterpret_cast<const char*>(frame.getData()), frame.getSize());
			queue.push(frame);
		}
		queue.flush();
		const bool allTaken = c.takeLimit == ~0u;
		EXPECT_EQ(queue.hasPending(), !allTaken);
		if (!allTaken)
		{
			socket.takeLimit = ~0u;
			queue.flush();
			EXPECT_FALSE(queue.hasPending());
		}
		net::CPacketCipher server;
		const std::vector<SSentBlock> blocks = decodeSentBlocks(socket.received, server);
		EXPECT_EQ(blocks.size(), c.blocks);
		std::string joined;
		for (const SSentBlock& block : blocks)
			joined += block.bytes;
		EXPECT_EQ(joined, frames) << "every frame, in order";
	}
}

TEST(DocStatements, ATypedValueOfATypeTheClientDoesNotKnowHasNoBytes)
{
	ASSERT_TRUE(pageSays("docs/players.md",
		"Another type byte is taken as the attribute's type with no bytes after it: the attribute then reads as 0 "
		"and empty, and what follows is read as the next attribute id."));
	ASSERT_TRUE(pageSays("docs/players.md", "A width of 0 or above 8 reads as 0, with no bytes after the width."));
	struct Case
	{
		const char* name;
		std::vector<irr::u8> values; // (u8 id, typed value) pairs, as id 15 carries them
		const char* first;           // attribute 1 afterwards
		const char* second;          // attribute 2
	};
	const Case cases[] = {
		{"type 9, then a string", {1, 9, 2, 5, 1, 2, 'h', 'i'}, "", "hi"},
		{"type 0 leaves the attribute", {1, 0, 2, 5, 1, 2, 'h', 'i'}, "old", "hi"},
		{"width 0", {1, 2, 0, 2, 5, 1, 2, 'h', 'i'}, "0", "hi"},
		{"width 9", {1, 1, 9, 2, 5, 1, 2, 'h', 'i'}, "0", "hi"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAttributeList list;
		list.setString("one", 1, "old");
		list.setString("two", 2, "old");
		net::packet data = net::packet::fromBytes(c.values.data(), c.values.data() + c.values.size());
		EXPECT_TRUE(list.readValues(data));
		EXPECT_EQ(list.findById(1)->getString().toUTF8_std(), c.first);
		EXPECT_EQ(list.findById(2)->getString().toUTF8_std(), c.second);
	}
}

// A WAV of 16-bit stereo frames with a format chunk of 18 bytes (a size
// field of 0 after the 16 every format has).
Bytes wavWith18ByteFormat(uint32_t frames)
{
	SWavSpec spec;
	spec.channels = 2;
	spec.frames = frames;
	Bytes wav = makeWav(spec);
	const size_t formatSize = 16, afterFormat = 20 + formatSize;
	wav[16] = 18;
	wav.insert(wav.begin() + afterFormat, 2, '\0');
	const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
	std::memcpy(&wav[4], &riff, 4);
	return wav;
}

TEST(DocStatements, AWavIsReadInWholeFramesAndItsFormatChunkMayHave18Bytes)
{
	ASSERT_TRUE(pageSays("docs/package-authors.md", "8 or 16 bits, with a format chunk of 16 or 18 bytes"));
	ASSERT_TRUE(pageSays("docs/package-authors.md",
		"A WAV is read in whole sample frames: a position inside a frame (a sound set to a time, say) goes to the "
		"start of that frame, so the channels never swap and no sample is split."));
	const Bytes wav = wavWith18ByteFormat(100);
	audio::CMemorySource* source = new audio::CMemorySource(wav.data(), static_cast<int>(wav.size()));
	audio::IAudioDecoder* decoder = audio::getWavDecoderFactory()->createAudioDecoder(source);
	source->drop();
	ASSERT_NE(decoder, nullptr);
	ASSERT_TRUE(decoder->isValid()) << "an 18-byte format chunk is read";
	EXPECT_EQ(decoder->getFormat(), audio::STEREO16);
	// The samples begin behind the 46-byte header; a frame is 4 bytes.
	struct Case
	{
		int position;
		int frameStart;
	};
	const Case cases[] = {{46, 46}, {47, 46}, {49, 46}, {50, 50}, {53, 50}, {445, 442}};
	for (const Case& c : cases)
	{
		EXPECT_TRUE(decoder->setPosition(c.position, false));
		EXPECT_EQ(decoder->getCurrentPosition(), c.frameStart) << c.position;
	}
	// A time is a byte of the file at 22,050 frames of 4 bytes a second; 203
	// bytes in is 3 bytes into a frame of the samples.
	EXPECT_TRUE(decoder->seek(203.0f / 88200.0f, false));
	EXPECT_EQ(decoder->getCurrentPosition(), 202);
	decoder->drop();
}

} // namespace
} // namespace orv::test
