#pragma once
// A server's stream for a benchmark: packets framed, cut into blocks,
// compressed and scrambled as a server sends them, and a loopback peer that
// writes the whole stream into the engine's connection as fast as it reads.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "base/packet.h"
#include "net/CPacketCipher.h"
#include "net/compression.h"

namespace orv {
namespace bench {

//! Payload bytes of one block: a server's blocks hold up to 64 KiB.
const irr::u32 BLOCK_BYTES = 0xF000;

//! Writes the server's stream as packets come: their frames cut into blocks of BLOCK_BYTES (a frame
//! may span blocks), each compressed as its size asks, scrambled and framed, the keystream at key 0.
class CStreamWriter
{
public:
	CStreamWriter() { Cipher.reset(0); }

	void add(const net::packet& payload)
	{
		const irr::u32 n = payload.getSize();
		irr::u8 width = 1;
		for (irr::u32 rest = n >> 8; rest; rest >>= 8)
			++width;
		irr::u8 head[5] = {width};
		for (int i = 0; i < width; ++i)
			head[1 + i] = static_cast<irr::u8>(n >> (8 * (width - 1 - i)));
		addBytes(head, 1u + width);
		addBytes(payload.getData(), n);
	}

	//! Frames of width 0: an empty packet in a single byte.
	void addEmpty(std::size_t count)
	{
		const irr::u8 zero = 0;
		for (std::size_t i = 0; i < count; ++i)
			addBytes(&zero, 1);
	}

	const std::vector<irr::u8>& finish()
	{
		if (!Frames.empty())
			writeBlock();
		return Stream;
	}

private:
	void addBytes(const irr::u8* bytes, std::size_t count)
	{
		while (count != 0)
		{
			const std::size_t taken = std::min(count, BLOCK_BYTES - Frames.size());
			Frames.insert(Frames.end(), bytes, bytes + taken);
			bytes += taken;
			count -= taken;
			if (Frames.size() == BLOCK_BYTES)
				writeBlock();
		}
	}

	void writeBlock()
	{
		net::packet block = net::packet::fromBytes(Frames.data(), Frames.data() + Frames.size());
		irr::u8 type = 0;
		if (Frames.size() > 0x2000 && net::compressBzip2(block))
			type = 4;
		else if (Frames.size() > 0x37 && net::compressZlib(block))
			type = 2;
		Cipher.setWordsForCompression(type);
		Cipher.apply(block);
		const irr::u32 length = block.getSize() + 1;
		Stream.push_back(static_cast<irr::u8>(length >> 8));
		Stream.push_back(static_cast<irr::u8>(length));
		Stream.push_back(type);
		Stream.insert(Stream.end(), block.getData(), block.getData() + block.getSize());
		Frames.clear();
	}

	net::CPacketCipher Cipher;
	std::vector<irr::u8> Frames;
	std::vector<irr::u8> Stream;
};

//! A socket listening for one connection on a loopback port the system picks; `port` is set to it.
inline int listenOnLoopback(unsigned& port)
{
	const int listener = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
	listen(listener, 1);
	socklen_t length = sizeof address;
	getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
	port = ntohs(address.sin_port);
	return listener;
}

//! Accepts one connection on loopback and writes the stream into it, as fast as the client reads.
class CFloodPeer
{
public:
	explicit CFloodPeer(const std::vector<irr::u8>& stream) : Stream(stream)
	{
		Listener = listenOnLoopback(Port);
		Writer = std::thread([this] {
			Connection = accept(Listener, nullptr, nullptr);
			for (std::size_t at = 0; Connection >= 0 && at < Stream.size();)
			{
				const ssize_t sent = send(Connection, Stream.data() + at, Stream.size() - at, MSG_NOSIGNAL);
				if (sent <= 0)
					break;
				at += static_cast<std::size_t>(sent);
			}
			// What the client sends back is read and forgotten, so it never waits on its peer.
			char sink[1 << 16];
			while (Connection >= 0 && recv(Connection, sink, sizeof sink, 0) > 0)
			{
			}
		});
	}
	~CFloodPeer()
	{
		shutdown(Listener, SHUT_RDWR);
		close(Listener);
		if (Connection >= 0)
			shutdown(Connection, SHUT_RDWR);
		Writer.join();
		if (Connection >= 0)
			close(Connection);
	}
	unsigned port() const { return Port; }

private:
	const std::vector<irr::u8>& Stream;
	int Listener = -1;
	int Connection = -1;
	unsigned Port = 0;
	std::thread Writer;
};

} // namespace bench
} // namespace orv
