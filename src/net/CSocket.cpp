/*
 * Carries one socket from address resolution to non-blocking traffic. init resolves host and port
 * into address, and connect opens the handle and binds (server) or connects with the limits'
 * timeout (client); only after that is it made non-blocking, and a TCP server then listens. state
 * enforces that order, and send and receive do nothing without a connected handle. Every failure
 * after the handle opens, and every hard send or receive error, goes through destroy, which leaves
 * the socket disconnected with an invalid handle.
 */
#include "net/CSocket.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace orv {
namespace net {

namespace {

// Set by initWinsock, which each constructor calls while this is false, so the start-up runs with
// the first socket made.
bool socketLayerStarted = false;

// Asked for when the system cannot say how much is waiting.
const size_t defaultReadSize = 0x8000;

const int maxBacklog = 0x7FFFFFFF;

std::string errorName(int error)
{
	return platform::getSocketErrorName(error);
}

} // namespace

irr::s32 initWinsock()
{
	// The system's sockets need no start-up; only remember that it ran.
	socketLayerStarted = true;
	return 0;
}

// The timeout limit is 64-bit and is clamped before narrowing to int, so a limit of 5000000000
// becomes 2147483647 ms instead of wrapping.
CSocket::CSocket(const SClientLimits& limits)
	: mostReadBytes(limits.size(EL_SOCKET_READ_BYTES))
	, connectTimeoutMs(static_cast<int>(std::min<irr::u64>(limits[EL_CONNECT_TIMEOUT_MS], 0x7FFFFFFF)))
	, handle(platform::InvalidSocket)
	, protocol(ESP_TCP)
	, type(EST_CLIENT)
	, state(ESS_DISCONNECTED)
{
	address.length = 0;
	if (!socketLayerStarted)
		initWinsock();
}

CSocket::~CSocket()
{
	// The handle must not outlive its owner, whoever forgot to close it.
	if (handle != platform::InvalidSocket)
		platform::closeSocket(handle);
}

void CSocket::setProtocol(ESocketProtocol value)
{
	if (state == ESS_DISCONNECTED)
		protocol = value;
}

void CSocket::setType(ESocketType value)
{
	if (state == ESS_DISCONNECTED)
		type = value;
}

irr::s32 CSocket::init(const irr::core::stringc& host, const irr::core::stringc& port)
{
	// Only TCP refuses a second init while not disconnected; a UDP socket may resolve a new
	// address in any state.
	if (protocol == ESP_TCP && state != ESS_DISCONNECTED)
	{
		std::printf("[ERROR] Socket %s is already connected.\n", description.c_str());
		return ESR_NOT_DISCONNECTED;
	}

	address.length = 0;
	const bool stream = protocol == ESP_TCP;
	int rc;
	// A client resolves its host and a server resolves a passive address with no host; a client
	// with an empty host ends in the invalid-type error.
	if (type == EST_CLIENT && host.size() > 0)
		rc = platform::resolveAddress(host.c_str(), port.c_str(), stream, false, address);
	else if (type == EST_SERVER)
		rc = platform::resolveAddress(nullptr, port.c_str(), stream, true, address);
	else
	{
		std::printf("[ERROR] Socket %s's properties.type is invalid.\n", description.c_str());
		return ESR_INVALID_TYPE;
	}

	if (rc != 0)
	{
		address.length = 0;
		std::printf("[CSocket::init] getaddrinfo() returned error: %d\n", rc);
		return ESR_RESOLVE_FAILED;
	}
	return ESR_OK;
}

irr::s32 CSocket::connect()
{
	if (state != ESS_DISCONNECTED)
		return ESR_NOT_DISCONNECTED;

	state = ESS_CONNECTING;
	handle = platform::openSocket(protocol == ESP_TCP);
	if (handle == platform::InvalidSocket)
	{
		std::printf("[CSocket::connect] socket() returned INVALID_SOCKET.\n");
		state = ESS_DISCONNECTED;
		return ESR_SOCKET_FAILED;
	}

	if (type == EST_SERVER)
	{
		platform::setReuseAddress(handle);
		const int error = platform::bindSocket(handle, address);
		if (error != 0)
		{
			std::printf("[CSocket::connect] bind() returned error: %s\n", errorName(error).c_str());
			destroy();
			return ESR_BIND_FAILED;
		}
	}
	else
	{
		const int error = platform::connectSocket(handle, address, connectTimeoutMs);
		if (error != 0)
		{
			std::printf("[CSocket::connect] connect() returned error: %s\n", errorName(error).c_str());
			destroy();
			return ESR_CONNECT_FAILED;
		}
	}

	// Non-blocking mode comes only after connect returned, so a client's connect blocks for up to
	// connectTimeoutMs.
	if (protocol == ESP_TCP)
		platform::setNoDelay(handle);
	platform::setNonBlocking(handle);
	state = ESS_CONNECTED;

	if (type == EST_SERVER)
	{
		if (protocol == ESP_TCP)
		{
			const int error = platform::listenSocket(handle, maxBacklog);
			if (error != 0)
			{
				std::printf("[CSocket::connect] listen() returned error: %s\n", errorName(error).c_str());
				destroy();
				return ESR_CONNECT_FAILED;
			}
		}
		state = ESS_LISTENING;
	}
	return ESR_OK;
}

void CSocket::destroy()
{
	// Close is skipped only when the platform classes the shutdown error as not-a-socket; any
	// other shutdown failure is printed and close still runs. Every path ends disconnected with an
	// invalid handle.
	const int shutdownError = platform::shutdownSocket(handle);
	if (!platform::isNotSocketError(shutdownError))
	{
		if (shutdownError != 0)
			std::printf("[CSocket::destroy] shutdown returned error: %s\n", errorName(shutdownError).c_str());
		state = ESS_CLOSING;
		const int closeError = platform::closeSocket(handle);
		if (closeError != 0)
		{
			std::printf("[CSocket::destroy] closesocket ");
			std::printf("returned error: %s\n", errorName(closeError).c_str());
		}
	}
	state = ESS_DISCONNECTED;
	handle = platform::InvalidSocket;
}

irr::s32 CSocket::send(packet data)
{
	// Returning 0 here, on would-block and after a hard error alike, means nothing was taken, and
	// the caller keeps those bytes.
	if (state == ESS_DISCONNECTED || handle == platform::InvalidSocket)
		return 0;

	const long sent = platform::sendBytes(handle, data.getData(), data.getSize());
	if (sent < 0)
	{
		const int error = platform::lastSocketError();
		if (platform::isWouldBlockError(error))
			return 0;
		std::printf("%s - Connection lost!  Reason: %s\n", description.c_str(), errorName(error).c_str());
		destroy();
		return 0;
	}
	return static_cast<irr::s32>(sent);
}

packet CSocket::receive()
{
	if (state == ESS_DISCONNECTED || handle == platform::InvalidSocket)
		return packet();

	// With 100000 bytes pending and a limit of 65536, one call reads 65536 and leaves the rest for
	// the next call. When nothing is reported as pending, 0x8000 bytes are asked for, under the
	// same cap.
	size_t wanted = platform::pendingBytes(handle);
	if (wanted == 0)
		wanted = defaultReadSize;
	// Whatever the system reports.
	wanted = std::min(wanted, mostReadBytes);
	std::vector<unsigned char> buffer(wanted, 0);

	const long got = platform::receiveBytes(handle, buffer.data(), buffer.size(), protocol == ESP_UDP);
	if (got < 0)
	{
		const int error = platform::lastSocketError();
		if (!platform::isWouldBlockError(error))
		{
			std::printf("%s - Connection lost!  Reason: %s\n", description.c_str(), errorName(error).c_str());
			destroy();
		}
		return packet();
	}
	// A read of zero bytes is taken as the peer closing, so the socket is destroyed.
	if (got == 0)
	{
		destroy();
		return packet();
	}
	return packet::fromBytes(buffer.data(), buffer.data() + got);
}

} // namespace net
} // namespace orv
