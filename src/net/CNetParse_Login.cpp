#include "net/CNetParse_Login.h"

#include "net/CNetParse_2D.h"
#include "net/IConnectionHost.h"

#include <IGUIEnvironment.h>
#include <ILogger.h>

namespace orv {

bool CNetParse_Login::onServerError(net::packet& packet)
{
	Connection.closeConnection();
	return CNetParse::onServerError(packet);
}

bool CNetParse_Login::onSwitchParser(net::packet& packet)
{
	const irr::core::ustring16 mode = readRest(packet);
	if (mode == getName() || !(mode == irr::core::ustring16("2D")))
		return true;

	irr::IrrlichtDevice* device = Connection.getDevice();
	if (device && device->getLogger())
		device->getLogger()->log("net", "Switching parser to 2D mode.", irr::ELL_INFORMATION);
	Connection.leaveLoginScreen();
	Connection.installPlayReceiver();
	Connection.setOnline(true);
	// The host keeps this parser alive until the handler returned; nothing of it is touched after.
	Connection.replaceParser(new CNetParse_2D(Connection, World));
	Connection.setGameRunning(true);
	return true;
}

} // namespace orv
