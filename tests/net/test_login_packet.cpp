// The bytes the client writes itself: frames around outgoing packets, the
// login packet, and the key exchange around the login block.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/CPacketCipher.h"
#include "net/CSendQueue.h"
#include "net/LoginPacket.h"
#include "support/CFakeSocket.h"
#include "support/SentBlocks.h"

using orv::net::CPacketCipher;
using orv::net::CSendQueue;
using orv::net::packet;

namespace {

// Turns a packet into a string so a whole frame can be compared byte for byte in one EXPECT_EQ.
// Because the length comes from getSize, NUL bytes are kept.
std::string bytesOf(const packet& p)
{
	return std::string(reinterpret_cast<const char*>(p.getData()), p.getSize());
}

// The fixed start of every login packet: the bytes 00 01 00, then the key byte, then the ten
// characters "CL00000000". The explicit length 3 is needed because a literal would stop at its
// first NUL.
std::string loginHead(irr::u8 key)
{
	return std::string("\x00\x01\x00", 3) + char(key) + "CL00000000";
}

// This key source returns more than a byte. nextLoginKey keeps only the low byte, so the tests
// expect 0x34.
int fixedKey()
{
	return 0x1234;
}

// Installs a key source for one scope and puts back null when it ends, even when an assertion
// leaves early. Later tests then draw keys from rand again.
struct SKeySourceGuard
{
	explicit SKeySourceGuard(orv::net::LoginKeySource source) { orv::net::setLoginKeySource(source); }
	~SKeySourceGuard() { orv::net::setLoginKeySource(nullptr); }
};

// The state that reset leaves: the given key, the start iterator and factor, no words left and
// generation 0.
void expectFreshCipher(const CPacketCipher& cipher, irr::u8 key)
{
	EXPECT_EQ(key, cipher.key);
	const irr::u32 start = CPacketCipher::START_ITERATOR;
	const irr::u32 factor = CPacketCipher::FACTOR;
	EXPECT_EQ(start, cipher.iterator);
	EXPECT_EQ(factor, cipher.factor);
	EXPECT_EQ(0u, cipher.wordsLeft);
	EXPECT_EQ(0u, cipher.generation);
}

} // namespace

TEST(OutgoingPackets, FrameHeaderHoldsTheFewestLengthBytes)
{
	// The header is one count byte, then the body length big-endian in as few bytes as hold it.
	// For example, 300 = 0x012C gives 02 01 2C, and 65536 needs three bytes, 01 00 00.
	struct Case
	{
		irr::u32 size;
		std::string header;
	} cases[] = {
		{2, std::string("\x01\x02", 2)},
		{255, std::string("\x01\xFF", 2)},
		{256, std::string("\x02\x01\x00", 3)},
		{300, std::string("\x02\x01\x2C", 3)},
		{65535, std::string("\x02\xFF\xFF", 3)},
		{65536, std::string("\x03\x01\x00\x00", 4)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.size);
		const std::vector<irr::u8> body(c.size, 0xAB);
		const packet frame = orv::net::makeFrame(packet::fromBytes(body.data(), body.data() + body.size()));
		EXPECT_EQ(c.header + std::string(body.begin(), body.end()), bytesOf(frame));
	}
}

TEST(OutgoingPackets, LoginPacketBytes)
{
	const std::wstring longName(300, L'a');
	const std::wstring astralAtTheCut = std::wstring(254, L'b') + L"\U0001F600";
	struct Case
	{
		const char* name;
		std::wstring user;
		std::wstring password;
		// The tail is the user name's length byte and bytes, then the password's length byte and
		// bytes. Only the low byte of each UTF-16 unit goes out: U+00E9 gives E9, U+6F22 gives 22,
		// and U+1F600 becomes D83D DE00, giving 3D 00. The last case has 256 units, so the cut to
		// 255 keeps D83D and sends its 3D.
		std::string tail; // after "CL00000000"
	} cases[] = {
		{"user name and empty password", L"ab", L"",
			std::string("\x02"
						"ab"
						"\x00",
				4)},
		{"both empty", L"", L"", std::string("\x00\x00", 2)},
		{"low bytes of each code unit", L"\u00E9\u6F22", L"x", std::string("\x02\xE9\x22\x01x", 5)},
		{"an astral character is two units", L"\U0001F600", L"", std::string("\x02\x3D\x00\x00", 4)},
		{"cut to 255 units", longName, L"pw", std::string("\xFF", 1) + std::string(255, 'a') + "\x02pw"},
		{"a pair across the cut keeps its first unit", L"u", astralAtTheCut,
			std::string("\x01u\xFF", 3) + std::string(254, 'b') + "\x3D"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The key passed here, 0x5A, lands as the fourth byte of the head.
		const packet login = orv::net::buildLoginPacket(c.user.c_str(), c.password.c_str(), 0x5A);
		EXPECT_EQ(loginHead(0x5A) + c.tail, bytesOf(login));
	}
}

TEST(OutgoingPackets, LoginKeyIsTheLowByteOfTheUnseededGenerator)
{
	// Reseeding with 1 replays the same rand sequence, so each key must be the low byte of one
	// rand draw. With a key source installed, the source is used instead of rand.
	std::srand(1);
	const int first = std::rand() & 0xFF;
	const int second = std::rand() & 0xFF;
	std::srand(1);
	EXPECT_EQ(first, orv::net::nextLoginKey());
	EXPECT_EQ(second, orv::net::nextLoginKey());

	SKeySourceGuard guard(fixedKey);
	EXPECT_EQ(0x34, orv::net::nextLoginKey());
}

TEST(OutgoingPackets, LoginGoesOutAloneUnderKeyZeroThenBothCiphersTakeTheKey)
{
	SKeySourceGuard guard(fixedKey);
	orv::test::CFakeSocket socket;
	CSendQueue queue{orv::SClientLimits()};
	queue.setSocket(&socket);
	queue.getCipher().generation = 3; // a new login switches the cipher back on
	queue.getCipher().iterator = 99;
	CPacketCipher incoming;
	// A different key and a moved iterator on the incoming side show that sendLogin resets this
	// cipher too.
	incoming.reset(0x77);
	incoming.iterator = 12345;

	orv::net::sendLogin(queue, incoming, L"ab", L"");

	expectFreshCipher(incoming, 0x34);
	expectFreshCipher(queue.getCipher(), 0x34);
	EXPECT_FALSE(queue.hasPending());

	CPacketCipher server;
	// A fresh cipher reads what the socket got. The login must be the only block, sent under type
	// 0.
	const std::vector<orv::test::SSentBlock> blocks = orv::test::decodeSentBlocks(socket.received, server);
	ASSERT_EQ(1u, blocks.size());
	EXPECT_EQ(0, blocks[0].type);
	// The length byte 0x12 = 18 covers the 14-byte head plus the 4-byte tail.
	EXPECT_EQ(std::string("\x01\x12", 2) + loginHead(0x34) +
			std::string("\x02"
						"ab"
						"\x00",
				4),
		blocks[0].bytes);
	EXPECT_EQ(std::string("\x00\x15\x00", 3), socket.received.substr(0, 3));
}

TEST(OutgoingPackets, LoginOnADisconnectedSocketWaitsInTheQueue)
{
	SKeySourceGuard guard(fixedKey);
	orv::test::CFakeSocket socket;
	// With the socket down, nothing is written. The frame stays whole in the queue, but the cipher
	// is already reset to the new key.
	socket.state = orv::net::ESS_DISCONNECTED;
	CSendQueue queue{orv::SClientLimits()};
	queue.setSocket(&socket);
	CPacketCipher incoming;

	orv::net::sendLogin(queue, incoming, L"ab", L"");

	EXPECT_EQ("", socket.received);
	ASSERT_EQ(1u, queue.getFrames().size());
	EXPECT_EQ(std::string("\x01\x12", 2) + loginHead(0x34) +
			std::string("\x02"
						"ab"
						"\x00",
				4),
		bytesOf(queue.getFrames().front()));
	expectFreshCipher(queue.getCipher(), 0x34);
}
