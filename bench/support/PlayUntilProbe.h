#pragma once
// The network benchmarks' run: a stream that ends with a probe object, read
// from a flood peer frame by frame as the program does, timed from the first
// received packet until the probe is there and for some frames after.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/packet.h"
#include "engine/CGameEngine.h"
#include "net/CSocket.h"
#include "support/LoopbackStream.h"
#include "support/ProcessStatus.h"
#include "world/CObjectManager.h"

namespace orv {
namespace bench {

//! Far above any id a benchmark's stream makes before it.
const irr::u32 PROBE = 4000000000u;

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

//! Packet 5: the game is a 2D one, the first thing a server says.
inline net::packet game2D()
{
	net::packet game = net::packet::fromU16(5);
	game.append(net::packet::fromText("2D"));
	return game;
}

//! Packet 12: an object of type 1 and no class.
inline net::packet objectPacket(irr::u32 id)
{
	net::packet packet = net::packet::fromU16(12);
	packet.append(net::packet::fromU32(id));
	packet.append(net::packet::fromU8(1));
	packet.append(net::packet::fromText(""));
	return packet;
}

//! Connects the engine's socket to the peer and puts the engine online; false when it cannot connect.
inline bool connectTo(CGameEngine& engine, const CFloodPeer& peer)
{
	net::CSocket* socket = engine.getSocket();
	if (socket->init("127.0.0.1", std::to_string(peer.port()).c_str()) != 0 || socket->connect() != 0)
		return false;
	engine.setOnline(true);
	return true;
}

//! What a run until the probe measured; plain bytes, so that it crosses from a child.
struct SProbeFigures
{
	double receivingFrames;
	double receivingSeconds;
	double longestReceivingMs;
	double longestAfterMs;
	double peakMiB;
	bool ended;
};

//! Plays `stream` (which ends with the object PROBE) into the engine until the probe is there or
//! `giveUpSeconds` passed, then `framesAfter` frames more; the peak memory is read once the
//! connection is gone. A receiving frame longer than `sayFramesOverMs` is printed as it comes.
inline SProbeFigures playUntilProbe(CGameEngine& engine, const std::vector<irr::u8>& stream, int framesAfter,
	double giveUpSeconds, double sayFramesOverMs = std::numeric_limits<double>::infinity())
{
	using Clock = std::chrono::steady_clock;
	SProbeFigures figures{0, 0, 0, 0, 0, false};
	CFloodPeer peer(stream);
	if (!connectTo(engine, peer))
		return figures;

	const CObjectManager* objects = CObjectManager::getInstance();
	const Clock::time_point start = Clock::now();
	bool begun = false;
	Clock::time_point first;
	while (millisecondsSince(start) < giveUpSeconds * 1000.0)
	{
		const Clock::time_point frame = Clock::now();
		engine.update();
		const double ms = millisecondsSince(frame);
		if (engine.getLastReceiveWork().packets != 0 && !begun)
		{
			begun = true;
			first = frame;
		}
		if (!begun)
			continue;
		figures.receivingFrames += 1;
		figures.longestReceivingMs = std::max(figures.longestReceivingMs, ms);
		if (ms > sayFramesOverMs)
		{
			std::printf("  frame %.0f: %.1f ms, %u packets\n", figures.receivingFrames, ms,
				static_cast<unsigned>(engine.getLastReceiveWork().packets));
			std::fflush(stdout);
		}
		if (objects->getSceneObject(PROBE))
		{
			figures.ended = true;
			break;
		}
	}
	if (begun)
		figures.receivingSeconds = millisecondsSince(first) / 1000.0;
	if (figures.ended)
		for (int i = 0; i < framesAfter; ++i)
		{
			const Clock::time_point frame = Clock::now();
			engine.update();
			figures.longestAfterMs = std::max(figures.longestAfterMs, millisecondsSince(frame));
		}
	engine.getSocket()->destroy();
	figures.peakMiB = static_cast<double>(statusKiB("VmHWM:")) / 1024.0;
	return figures;
}

} // namespace bench
} // namespace orv
