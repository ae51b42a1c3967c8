#pragma once
// The connection as the packet handlers see it: the device that shows and
// logs, what the connection holds and where it goes next. What the handlers
// build lives in the world they are handed beside it (world/IWorldHost.h).

#include <IGUIEnvironment.h>
#include <IrrlichtDevice.h>
#include <irrString.h>

namespace orv {

class CNetParse;
class CFileTransfers;
class CServerHoldings;

//! The engine answers in the program; tests, the fuzzer and the benchmark bring hosts of their own,
//! so the parsers run without a window or a connection.
class IConnectionHost
{
public:
	virtual ~IConnectionHost() = default;

	//! GUI environment, logger and file system; may be null where nothing is shown.
	virtual irr::IrrlichtDevice* getDevice() = 0;

	//! The program directory as UTF-8, ending with a separator: the root of downloaded files.
	virtual irr::core::stringc getDownloadRoot() = 0;

	virtual CFileTransfers& getFileTransfers() = 0;

	//! What the server made the client hold in this connection, beyond what the world counts, with
	//! the bounds it is held to.
	virtual CServerHoldings& getHoldings() = 0;

	//! Closes the connection to the server at once.
	virtual void closeConnection() = 0;

	//! The login phase is over: the login screen and what it holds leave with every GUI element.
	virtual void leaveLoginScreen()
	{
		if (irr::IrrlichtDevice* device = getDevice())
			if (device->getGUIEnvironment())
				device->getGUIEnvironment()->clear();
	}

	//! Makes the play-time receiver the device's event receiver.
	virtual void installPlayReceiver() = 0;

	virtual void setOnline(bool online) = 0;

	virtual void setGameRunning(bool running) = 0;

	//! Takes ownership of the parser that serves from the next frame on.
	/** Called from a handler, the parser running it stays alive until that handler returned. */
	virtual void replaceParser(CNetParse* next) = 0;
};

} // namespace orv
