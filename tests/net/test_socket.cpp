// The client socket against real loopback peers: result codes, the lines it
// prints, and what a peer that goes away does to it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "net/CSocket.h"
#include "support/LoopbackPeer.h"
#include "support/WaitUntil.h"

using orv::net::CSocket;
using orv::net::packet;

namespace {

// Pairs what a call returned with everything it printed to stdout while it ran, so each test
// checks the result code and the exact lines together.
struct SOutcome
{
	int result;
	std::string printed;
};

// Starts gtest's stdout capture, runs the call, then reads the capture. The result is taken before
// the capture is read, so the printed text belongs to that single call only.
template <typename Call> SOutcome captured(Call call)
{
	testing::internal::CaptureStdout();
	const int result = call();
	return {result, testing::internal::GetCapturedStdout()};
}

// init takes its port as text, so a numeric port from the helpers becomes its decimal string, for
// example 21800 becomes "21800".
std::string portText(unsigned port)
{
	return std::to_string(port);
}

// Polls until something arrives or the socket closes.
packet receiveSoon(CSocket& socket)
{
	// Keeps the last receive result. A non-empty packet means data arrived, and an empty one that
	// ends the wait means the socket went to ESS_DISCONNECTED. If waitUntil gives up first, the
	// last, possibly empty, packet comes back.
	packet got;
	orv::test::waitUntil([&] {
		got = socket.receive();
		return !got.isEmpty() || socket.getState() == orv::net::ESS_DISCONNECTED;
	});
	return got;
}

} // namespace

TEST(Socket, InitAndConnectFailuresGiveTheirCodeAndLine)
{
	// Asks the helper for a loopback port with nothing listening, so the first case meets
	// ECONNREFUSED without relying on a fixed port being free.
	const unsigned closedPort = orv::test::findClosedLoopbackPort();
	// An empty initPrefix means init must print nothing at all. Otherwise the printed text only
	// has to start with the prefix, and whatever follows the getaddrinfo "-" is not checked.
	struct Case
	{
		const char* name;
		std::string host;
		std::string port;
		int initResult;
		std::string initPrefix;
		int connectResult;
		std::string connectPrinted;
	} cases[] = {
		{"refused port", "127.0.0.1", portText(closedPort), 0, "", 4,
			"[CSocket::connect] connect() returned error: ECONNREFUSED\n"
			"[CSocket::destroy] shutdown returned error: ENOTCONN\n"},
		{"unresolvable host", "no-such-host.invalid", "21800", 2, "[CSocket::init] getaddrinfo() returned error: -", 4,
			"[CSocket::connect] connect() returned error: EAFNOSUPPORT\n"
			"[CSocket::destroy] shutdown returned error: ENOTCONN\n"},
		{"empty host", "", "21800", -1, "[ERROR] Socket net's properties.type is invalid.\n", 4,
			"[CSocket::connect] connect() returned error: EAFNOSUPPORT\n"
			"[CSocket::destroy] shutdown returned error: ENOTCONN\n"},
	};
	// Every case uses a fresh socket. All three end the same way: connect returns 4 and prints its
	// own error, then the shutdown error from destroy, and the state is ESS_DISCONNECTED.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CSocket socket{orv::SClientLimits()};
		socket.setDescription("net");
		const SOutcome init = captured([&] { return socket.init(c.host.c_str(), c.port.c_str()); });
		EXPECT_EQ(c.initResult, init.result);
		// rfind(prefix, 0) only looks at position 0, so a result of 0 means the printed text
		// starts with the prefix.
		if (c.initPrefix.empty())
			EXPECT_EQ("", init.printed);
		else
			EXPECT_EQ(0u, init.printed.rfind(c.initPrefix, 0)) << init.printed;

		const SOutcome connect = captured([&] { return socket.connect(); });
		EXPECT_EQ(c.connectResult, connect.result);
		EXPECT_EQ(c.connectPrinted, connect.printed);
		EXPECT_EQ(orv::net::ESS_DISCONNECTED, socket.getState());
	}
}

// The listener never accepts here; the loopback connect still returns 0 once the listener exists.
TEST(Socket, SecondConnectAndInitOnAConnectedSocketGiveFive)
{
	orv::test::CLoopbackListener listener;
	CSocket socket{orv::SClientLimits()};
	socket.setDescription("net");
	ASSERT_EQ(0, socket.init("127.0.0.1", portText(listener.getPort()).c_str()));
	const SOutcome first = captured([&] { return socket.connect(); });
	ASSERT_EQ(0, first.result);
	EXPECT_EQ("", first.printed);
	EXPECT_EQ(orv::net::ESS_CONNECTED, socket.getState());

	// A second connect on a connected socket returns 5 and prints nothing, while init returns the
	// same 5 but prints a line. Neither call changes the state.
	const SOutcome again = captured([&] { return socket.connect(); });
	EXPECT_EQ(5, again.result);
	EXPECT_EQ("", again.printed);

	const SOutcome reinit = captured([&] { return socket.init("127.0.0.1", "1"); });
	EXPECT_EQ(5, reinit.result);
	EXPECT_EQ("[ERROR] Socket net is already connected.\n", reinit.printed);
	EXPECT_EQ(orv::net::ESS_CONNECTED, socket.getState());
}

// A socket that was never connected is destroyed, sent to and read from without any output. send
// reports 0 bytes.
TEST(Socket, DisconnectedSocketIsQuiet)
{
	CSocket socket{orv::SClientLimits()};
	socket.setDescription("net");
	const SOutcome destroyed = captured([&] {
		socket.destroy();
		return 0;
	});
	EXPECT_EQ("", destroyed.printed);
	EXPECT_EQ(orv::net::ESS_DISCONNECTED, socket.getState());

	const SOutcome sent = captured([&] { return socket.send(packet::fromU32(7)); });
	EXPECT_EQ(0, sent.result);
	EXPECT_EQ("", sent.printed);
	// receive returns a packet rather than an int, so the capture is done here by hand instead of
	// through captured.
	testing::internal::CaptureStdout();
	EXPECT_TRUE(socket.receive().isEmpty());
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

// The setters take effect before init, but once connected they are ignored and the getters still
// report TCP and client.
TEST(Socket, ProtocolAndTypeChangeOnlyWhileDisconnected)
{
	orv::test::CLoopbackListener listener;
	CSocket socket{orv::SClientLimits()};
	socket.setProtocol(orv::net::ESP_UDP);
	socket.setType(orv::net::EST_SERVER);
	EXPECT_EQ(orv::net::ESP_UDP, socket.getProtocol());
	EXPECT_EQ(orv::net::EST_SERVER, socket.getType());
	socket.setProtocol(orv::net::ESP_TCP);
	socket.setType(orv::net::EST_CLIENT);
	ASSERT_EQ(0, socket.init("127.0.0.1", portText(listener.getPort()).c_str()));
	ASSERT_EQ(0, socket.connect());
	socket.setProtocol(orv::net::ESP_UDP);
	socket.setType(orv::net::EST_SERVER);
	EXPECT_EQ(orv::net::ESP_TCP, socket.getProtocol());
	EXPECT_EQ(orv::net::EST_CLIENT, socket.getType());
}

TEST(Socket, BytesTravelBothWays)
{
	orv::test::CLoopbackListener listener;
	CSocket socket{orv::SClientLimits()};
	// Uses "localhost" instead of a numeric address, so the address goes through name resolution.
	ASSERT_EQ(0, socket.init("localhost", portText(listener.getPort()).c_str()));
	ASSERT_EQ(0, socket.connect());
	ASSERT_TRUE(listener.accept());

	// A read with nothing pending returns an empty packet and leaves the socket connected.
	EXPECT_TRUE(socket.receive().isEmpty()) << "nothing pending yet";
	EXPECT_EQ(orv::net::ESS_CONNECTED, socket.getState());

	// fromU32 is sent big-endian: 0x01020304 goes out as bytes 01 02 03 04, and send returns the
	// count, 4.
	EXPECT_EQ(4, socket.send(packet::fromU32(0x01020304)));
	EXPECT_EQ(std::string("\x01\x02\x03\x04", 4), listener.readExactly(4));

	// The leading zero byte needs the explicit length 7. The receive must hand back the same seven
	// raw bytes.
	listener.write(std::string("\x00\x05hello", 7));
	const packet got = receiveSoon(socket);
	EXPECT_EQ(
		std::string("\x00\x05hello", 7), std::string(reinterpret_cast<const char*>(got.getData()), got.getSize()));
}

// When the peer closes, receive gives an empty packet, the state drops to ESS_DISCONNECTED, and
// nothing is printed.
TEST(Socket, PeerClosingDestroysTheSocketSilently)
{
	orv::test::CLoopbackListener listener;
	CSocket socket{orv::SClientLimits()};
	socket.setDescription("net");
	ASSERT_EQ(0, socket.init("127.0.0.1", portText(listener.getPort()).c_str()));
	ASSERT_EQ(0, socket.connect());
	ASSERT_TRUE(listener.accept());
	listener.closeConnection();

	testing::internal::CaptureStdout();
	const packet got = receiveSoon(socket);
	const std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(got.isEmpty());
	EXPECT_EQ(orv::net::ESS_DISCONNECTED, socket.getState());
	EXPECT_EQ("", printed);
}

TEST(Socket, SendingToAClosedPeerReportsAndDoesNotKillTheProcess)
{
	// With the default action in place a SIGPIPE would end the test program.
	std::signal(SIGPIPE, SIG_DFL);
	orv::test::CLoopbackListener listener;
	CSocket socket{orv::SClientLimits()};
	socket.setDescription("net");
	ASSERT_EQ(0, socket.init("127.0.0.1", portText(listener.getPort()).c_str()));
	ASSERT_EQ(0, socket.connect());
	ASSERT_TRUE(listener.accept());
	listener.closeConnection();
	listener.stopListening();

	// The first write may still be taken; the peer's reset then fails a later one.
	testing::internal::CaptureStdout();
	// An empty packet with eight 0xFF bytes appended; the same chunk is sent on every retry.
	const packet chunk = packet::fromBytes(nullptr, nullptr).append(packet::fromU64(~0ull));
	// Sends repeat until one fails and the socket disconnects. Which error comes first depends on
	// timing, so only the start of the output is checked, and it must be either the EPIPE line or
	// the ECONNRESET line.
	orv::test::waitUntil([&] {
		socket.send(chunk);
		return socket.getState() == orv::net::ESS_DISCONNECTED;
	});
	const std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(orv::net::ESS_DISCONNECTED, socket.getState());
	const bool pipe = printed.rfind("net - Connection lost!  Reason: EPIPE\n", 0) == 0;
	const bool reset = printed.rfind("net - Connection lost!  Reason: ECONNRESET\n", 0) == 0;
	EXPECT_TRUE(pipe || reset) << printed;
	// Once disconnected, send behaves like it does on a never-connected socket and returns 0.
	EXPECT_EQ(0, socket.send(chunk));
}
