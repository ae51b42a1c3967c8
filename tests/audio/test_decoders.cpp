/*
 * Tests the WAV, Ogg and raw decoders, building each one over an in-memory source that holds
 * generated WAV bytes or a fixture file. decoderOver drops its own source reference right after
 * creating the decoder, so every test relies on the decoder keeping the source alive. decodeAll
 * drains a decoder in fixed-size reads, and the tests compare its total with the sizes the decoder
 * reports. chainedWithSecondHeader alters the second link of a chained Ogg file and recomputes
 * that page's checksum, so the Ogg reader accepts the page and the altered header values reach the
 * Vorbis layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/CMemorySource.h"
#include "audio/COggDecoder.h"
#include "audio/CRawDecoder.h"
#include "audio/CWavDecoder.h"
#include "audio/DecoderFactories.h"

using namespace orv::audio;
using orv::test::Bytes;
using orv::test::makeWav;
using orv::test::oggPageCrc;
using orv::test::readFixture;
using orv::test::SWavSpec;
using orv::test::wavDataOffset;

namespace {

IAudioDecoder* decoderOver(IAudioDecoderFactory* factory, const Bytes& bytes)
{
	CMemorySource* source = new CMemorySource(bytes.data(), static_cast<int>(bytes.size()));
	IAudioDecoder* decoder = factory->createAudioDecoder(source);
	// The caller uses the decoder after this drop, so the decoder must hold its own reference to
	// the source.
	source->drop();
	return decoder;
}

// Every byte the decoder gives until its end, in reads of `chunk` bytes.
Bytes decodeAll(IAudioDecoder* decoder, int chunk = 4096)
{
	Bytes out;
	Bytes block(static_cast<size_t>(chunk));
	// Stops at the first read that returns 0 or less; only the got bytes of each block are
	// appended.
	for (int got; (got = decoder->read(block.data(), chunk)) > 0;)
		out.insert(out.end(), block.begin(), block.begin() + got);
	return out;
}

// The chained fixture with bytes of its second link's identification header
// changed (offsets into that packet), the page's CRC made right again so
// that the damage reaches the Vorbis layer.
Bytes chainedWithSecondHeader(const std::vector<std::pair<size_t, uint8_t>>& changes)
{
	Bytes bytes = readFixture("chained.ogg");
	size_t page = 0;
	// Starting at 1 skips the first page. The match is an "OggS" capture with the
	// beginning-of-stream flag (0x02) in header byte 5, the first page of the second link, and i +
	// 27 keeps the fixed 27-byte page header inside the buffer.
	for (size_t i = 1; i + 27 < bytes.size(); ++i)
		if (std::memcmp(&bytes[i], "OggS", 4) == 0 && (bytes[i + 5] & 0x02))
		{
			page = i;
			break;
		}
	// No second link was found; the caller asserts on the empty result.
	if (page == 0)
		return Bytes();
	// Byte 26 is the segment count; the segment table that follows gives the body length as the
	// sum of its lacing values.
	const size_t segments = static_cast<uint8_t>(bytes[page + 26]);
	size_t body = 0;
	for (size_t i = 0; i < segments; ++i)
		body += static_cast<uint8_t>(bytes[page + 27 + i]);
	// Change offsets count from the start of the page body, so they assume the identification
	// packet begins there.
	const size_t header = 27 + segments;
	for (const auto& change : changes)
		bytes[page + header + change.first] = static_cast<char>(change.second);
	const uint32_t crc = oggPageCrc(bytes, page, header + body);
	// The checksum goes into bytes 22 to 25, least significant byte first.
	for (int i = 0; i < 4; ++i)
		bytes[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
	return bytes;
}

// Only channels and bits are set; every other field keeps its SWavSpec default.
SWavSpec spec(uint16_t channels, uint16_t bits)
{
	SWavSpec s;
	s.channels = channels;
	s.bits = bits;
	return s;
}

} // namespace

TEST(AudioWavDecoder, HeadersAcceptedAndRefused)
{
	SWavSpec extensible = spec(2, 16);
	extensible.extensible = true;
	SWavSpec listFirst = spec(1, 8);
	listFirst.listChunkFirst = true;
	SWavSpec dataFirst = spec(2, 8);
	dataFirst.dataFirst = true;
	SWavSpec truncated = spec(1, 16);
	truncated.truncatedBy = 50;
	SWavSpec odd = spec(1, 8);
	odd.oddDataSize = true;
	SWavSpec riff40 = spec(1, 16);
	riff40.riffSize = 40;
	SWavSpec floatTag = spec(1, 16);
	floatTag.formatTag = 3;
	SWavSpec floatExtensible = spec(1, 16);
	floatExtensible.extensible = true;
	floatExtensible.formatTag = 3;
	SWavSpec rateZero = spec(1, 16);
	rateZero.rate = 0;
	SWavSpec rateTooHigh = spec(1, 16);
	rateTooHigh.rate = 0x80000000u;
	SWavSpec rateHighest = spec(1, 16);
	rateHighest.rate = 0x7FFFFFFFu;

	struct Case
	{
		const char* name;
		SWavSpec spec;
		bool valid;
		AudioFormat format;
		// The expected data chunk length in bytes: the default 100 frames times the frame size,
		// such as 200 for mono 16, less 50 when cut, or 101 for the odd size. It is not checked
		// for refused cases.
		uint32_t dataSize;
	} cases[] = {
		{"mono 8", spec(1, 8), true, MONO8, 100},
		{"mono 16", spec(1, 16), true, MONO16, 200},
		{"stereo 8", spec(2, 8), true, STEREO8, 200},
		{"stereo 16", spec(2, 16), true, STEREO16, 400},
		{"extensible", extensible, true, STEREO16, 400},
		{"odd chunk before fmt", listFirst, true, MONO8, 100},
		{"data before fmt", dataFirst, true, STEREO8, 200},
		{"data cut short", truncated, true, MONO16, 150},
		{"odd data size", odd, true, MONO8, 101},
		{"RIFF size 40", riff40, false, MONO16, 0},
		{"float tag", floatTag, false, MONO16, 0},
		{"extensible float", floatExtensible, false, MONO16, 0},
		{"three channels", spec(3, 16), false, STEREO16, 0},
		{"24 bits", spec(1, 24), false, STEREO16, 0},
		{"rate 0", rateZero, false, MONO16, 0},
		{"rate above INT_MAX", rateTooHigh, false, MONO16, 0},
		{"rate INT_MAX", rateHighest, true, MONO16, 200},
	};
	for (const Case& c : cases)
	{
		// The cast reaches getDataOffset and getDataSize, which IAudioDecoder does not declare.
		CWavDecoder* decoder = static_cast<CWavDecoder*>(decoderOver(getWavDecoderFactory(), makeWav(c.spec)));
		ASSERT_NE(decoder, nullptr);
		EXPECT_EQ(decoder->isValid(), c.valid) << c.name;
		if (c.valid)
		{
			EXPECT_EQ(decoder->getFormat(), c.format) << c.name;
			EXPECT_EQ(decoder->getDataOffset(), wavDataOffset(c.spec)) << c.name;
			EXPECT_EQ(decoder->getDataSize(), c.dataSize) << c.name;
			// Reads of 7 bytes do not divide any frame size evenly, yet the total must still equal
			// the data size.
			EXPECT_EQ(decodeAll(decoder, 7).size(), c.dataSize) << c.name;
		}
		decoder->drop();
	}
}

TEST(AudioWavDecoder, NotAWavFile)
{
	// Empty input, ten bytes of junk, a bare RIFF tag and an Ogg file are all refused.
	const Bytes cases[] = {Bytes(), Bytes(10, 'x'), Bytes{'R', 'I', 'F', 'F'}, readFixture("mono_440.ogg")};
	for (const Bytes& bytes : cases)
	{
		IAudioDecoder* decoder = decoderOver(getWavDecoderFactory(), bytes);
		EXPECT_FALSE(decoder->isValid());
		// An invalid decoder returns 0 even when given a null buffer.
		EXPECT_EQ(decoder->read(nullptr, 10), 0);
		decoder->drop();
	}
}

TEST(AudioWavDecoder, PlainFileReadsAndPositions)
{
	// 16-bit stereo, 100 frames: data at 44, 400 bytes, end at 444.
	IAudioDecoder* decoder = decoderOver(getWavDecoderFactory(), makeWav(spec(2, 16)));
	ASSERT_TRUE(decoder->isValid());
	EXPECT_EQ(decoder->getFrequency(), 22050);
	EXPECT_TRUE(decoder->isSeekable());

	struct Case
	{
		const char* name;
		int position;
		bool relative;
		// Positions are byte offsets into the whole file. Frames are 4 bytes, so 107 drops to 104
		// (44 + 15 × 4); relative moves start from the previous case's result, so -100 from 104
		// clamps to 44 and -40 from 444 gives 404.
		int expected;
	} cases[] = {
		{"absolute 0 goes to the data", 0, false, 44},
		{"back past the data stays at it", -100, true, 44},
		{"inside", 104, false, 104},
		{"inside a frame goes to its start", 107, false, 104},
		{"forward past the end stops at the end", 1000, true, 444},
		{"absolute past the end", 5000, false, 444},
		{"relative from the end", -40, true, 404},
	};
	for (const Case& c : cases)
	{
		EXPECT_TRUE(decoder->setPosition(c.position, c.relative)) << c.name;
		EXPECT_EQ(decoder->getCurrentPosition(), c.expected) << c.name;
	}

	char out[1000];
	decoder->setPosition(434, false);
	// 434 lies inside the frame that starts at 432 (44 + 97 × 4), which leaves 12 bytes to read.
	EXPECT_EQ(decoder->getCurrentPosition(), 432);
	EXPECT_EQ(decoder->read(out, 1000), 12);
	EXPECT_EQ(decoder->read(out, 1000), 0);

	EXPECT_TRUE(decoder->seek(0.0f, false));
	EXPECT_EQ(decoder->getCurrentPosition(), 44);
	// Times count the header too: 22050 x 4 bytes per second.
	EXPECT_TRUE(decoder->seek(0.002f, false));
	// 0.002 × 88200 = 176.4, rounded down to 176 and taken from the file start, not from the data
	// start.
	EXPECT_EQ(decoder->getCurrentPosition(), 176);
	EXPECT_FLOAT_EQ(decoder->getTotalTime(), 444.0f / 88200.0f);
	EXPECT_EQ(decoder->getTotalSize(), 444);
	// The compressed size equals the total size, which includes the 44-byte header.
	EXPECT_EQ(decoder->getCompressedSize(), 444);
	decoder->drop();
}

TEST(AudioOggDecoder, Fixtures)
{
	struct Case
	{
		const char* file;
		AudioFormat format;
		int frequency;
		float seconds;
	} cases[] = {
		{"mono_440.ogg", MONO16, 22050, 1.0f},
		{"stereo_440.ogg", STEREO16, 44100, 1.0f},
		{"chained.ogg", MONO16, 22050, 1.0f},
		{"three_seconds.ogg", MONO16, 22050, 3.0f},
	};
	for (const Case& c : cases)
	{
		IAudioDecoder* decoder = decoderOver(getOggDecoderFactory(), readFixture(c.file));
		ASSERT_TRUE(decoder->isValid()) << c.file;
		EXPECT_EQ(decoder->getFormat(), c.format) << c.file;
		EXPECT_EQ(decoder->getFrequency(), c.frequency) << c.file;
		EXPECT_TRUE(decoder->isSeekable()) << c.file;
		EXPECT_NEAR(decoder->getTotalTime(), c.seconds, 0.01f) << c.file;
		const int channels = c.format == MONO16 ? 1 : 2;
		// Total size counts 16-bit samples over all channels: mono_440 gives 22050 × 1.
		EXPECT_EQ(decoder->getTotalSize(), static_cast<int>(c.seconds * c.frequency) * channels) << c.file;
		EXPECT_GT(decoder->getCompressedSize(), 0) << c.file;
		EXPECT_LE(decoder->getCompressedSize(), static_cast<int>(readFixture(c.file).size())) << c.file;

		const Bytes first = decodeAll(decoder);
		// Two bytes per sample, so mono_440 decodes to 44100 bytes.
		EXPECT_EQ(first.size(), static_cast<size_t>(decoder->getTotalSize()) * 2) << c.file;
		EXPECT_EQ(decoder->read(nullptr, 100), 0);

		// A rewind gives the same samples again.
		EXPECT_TRUE(decoder->setPosition(0, false)) << c.file;
		EXPECT_EQ(decodeAll(decoder, 1000), first) << c.file;

		EXPECT_TRUE(decoder->seek(0.5f, false)) << c.file;
		EXPECT_NEAR(decoder->getCurrentTime(), 0.5f, 0.01f) << c.file;
		// The position is in samples: half a second of stereo_440 is 22050 × 2, within two samples
		// per channel.
		EXPECT_NEAR(decoder->getCurrentPosition(), c.frequency / 2 * channels, 2 * channels) << c.file;
		EXPECT_TRUE(decoder->seek(0.25f, true)) << c.file;
		EXPECT_NEAR(decoder->getCurrentTime(), 0.75f, 0.01f) << c.file;
		// An absolute time before the start is refused.
		EXPECT_FALSE(decoder->seek(-1.0f, false)) << c.file;
		decoder->drop();
	}
}

TEST(AudioOggDecoder, ReadsOfLessThanAFrameGiveNothing)
{
	IAudioDecoder* decoder = decoderOver(getOggDecoderFactory(), readFixture("stereo_440.ogg"));
	char out[4];
	// Stereo 16 frames are 4 bytes, so a 3-byte request yields nothing and a 4-byte one yields one
	// frame.
	EXPECT_EQ(decoder->read(out, 3), 0);
	EXPECT_EQ(decoder->read(out, 4), 4);
	decoder->drop();
}

TEST(AudioOggDecoder, Refusals)
{
	const Bytes whole = readFixture("mono_440.ogg");
	struct Case
	{
		const char* name;
		Bytes bytes;
	} cases[] = {
		{"six channels", readFixture("six_channels.ogg")},
		{"headers cut", Bytes(whole.begin(), whole.begin() + 100)},
		{"not Ogg", makeWav(SWavSpec())},
		{"nothing", Bytes()},
	};
	for (const Case& c : cases)
	{
		IAudioDecoder* decoder = decoderOver(getOggDecoderFactory(), c.bytes);
		ASSERT_NE(decoder, nullptr);
		EXPECT_FALSE(decoder->isValid()) << c.name;
		// An invalid Ogg decoder reports MONO8 and frequency 0.
		EXPECT_EQ(decoder->getFormat(), MONO8) << c.name;
		EXPECT_EQ(decoder->getFrequency(), 0) << c.name;
		EXPECT_FALSE(decoder->isSeekable()) << c.name;
		EXPECT_FALSE(decoder->setPosition(0, false)) << c.name;
		EXPECT_FALSE(decoder->seek(0.0f, false)) << c.name;
		char out[16];
		EXPECT_EQ(decoder->read(out, 16), 0) << c.name;
		decoder->drop();
	}
	IAudioDecoder* none = decoderOver(getOggDecoderFactory(), Bytes());
	// OV_EINVAL is the libvorbisfile error code for an unusable stream, passed through here
	// unchanged.
	EXPECT_EQ(none->getCompressedSize(), OV_EINVAL);
	EXPECT_LT(none->getTotalTime(), 0.0f);
	none->drop();
}

TEST(AudioOggDecoder, LinksWithoutRateOrChannelsAreRefused)
{
	// In the identification packet: channels at 11, the rate's four bytes
	// from 12.
	struct Case
	{
		const char* name;
		std::vector<std::pair<size_t, uint8_t>> changes;
		bool valid;
	} cases[] = {
		{"unchanged", {{11, 1}}, true},
		{"no channels", {{11, 0}}, false},
		{"rate 0", {{12, 0}, {13, 0}, {14, 0}, {15, 0}}, false},
	};
	for (const Case& c : cases)
	{
		const Bytes bytes = chainedWithSecondHeader(c.changes);
		ASSERT_FALSE(bytes.empty());
		IAudioDecoder* decoder = decoderOver(getOggDecoderFactory(), bytes);
		EXPECT_EQ(decoder->isValid(), c.valid) << c.name;
		// Nothing divides by the missing rate.
		decoder->getTotalTime();
		decoder->getCurrentTime();
		decoder->seek(0.5f, true);
		decoder->drop();
	}
}

TEST(AudioOggDecoder, CutStreamsDecodeWhatTheyHold)
{
	const Bytes whole = readFixture("sixty_seconds_stereo.ogg");
	IAudioDecoder* decoder = decoderOver(
		getOggDecoderFactory(), Bytes(whole.begin(), whole.begin() + whole.size() / 2));
	ASSERT_TRUE(decoder->isValid());
	// Only the first half of the 60-second file is given, yet its decoded bytes match the reported
	// sample count times two.
	const size_t bytes = decodeAll(decoder).size();
	EXPECT_EQ(bytes, static_cast<size_t>(decoder->getTotalSize()) * 2);
	EXPECT_GT(decoder->getTotalTime(), 20.0f);
	EXPECT_LT(decoder->getTotalTime(), 40.0f);
	decoder->drop();
}

TEST(AudioRawDecoder, RatesLayoutsAndSeeks)
{
	// 88200 bytes is two seconds at the default 22050 Hz MONO16, which is 44100 bytes per second.
	const Bytes pcm(88200, 1);
	IAudioDecoder* plain = decoderOver(getRawDecoderFactory(), pcm);
	EXPECT_TRUE(plain->isValid());
	EXPECT_EQ(plain->getFrequency(), 22050);
	EXPECT_EQ(plain->getFormat(), MONO16);
	EXPECT_TRUE(plain->seek(1.0f, false));
	// Raw positions are byte offsets with no header: one second is 44100 bytes.
	EXPECT_EQ(plain->getCurrentPosition(), 44100);
	EXPECT_FLOAT_EQ(plain->getTotalTime(), 2.0f);
	EXPECT_FLOAT_EQ(plain->getCurrentTime(), 1.0f);
	plain->drop();

	struct Case
	{
		const char* name;
		int frequency;
		int format;
		bool valid;
		// Frames in 1 ms, times frame size: 8 at 8000 Hz give 8, 16 or 32 bytes; 12.5 at 12500 Hz
		// round down to 12, giving 48 bytes of STEREO16.
		int bytesAfterOneMillisecond;
	} cases[] = {
		{"mono 8", 8000, MONO8, true, 8},
		{"stereo 8", 8000, STEREO8, true, 16},
		{"stereo 16", 8000, STEREO16, true, 32},
		{"half a frame lands on its start", 12500, STEREO16, true, 48},
		{"rate 0", 0, MONO16, false, 0},
		{"unknown layout", 8000, 9, false, 0},
	};
	for (const Case& c : cases)
	{
		CMemorySource* source = new CMemorySource(pcm.data(), static_cast<int>(pcm.size()));
		// The cast lets format 9, which is no layout, reach the factory so that it can be refused.
		IAudioDecoder* decoder = getRawDecoderFactory()->createAudioDecoder(
			source, c.frequency, static_cast<AudioFormat>(c.format));
		source->drop();
		EXPECT_EQ(decoder->isValid(), c.valid) << c.name;
		if (c.valid)
		{
			decoder->seek(0.001f, false);
			EXPECT_EQ(decoder->getCurrentPosition(), c.bytesAfterOneMillisecond) << c.name;
		}
		decoder->drop();
	}
}
