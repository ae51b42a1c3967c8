#pragma once
// The drawing benchmarks' run: one measure on a window of Mesa's OpenGL and
// then on one of the software renderer.

#include <cstdio>

#include <irrlicht.h>

namespace orv {
namespace bench {

//! Calls `measure(device, driverName)` on a new window of `size` for each
//! driver, and returns the measures' results or-ed, 1 for a driver whose
//! window could not open (it says so, as `bench`). Everything a measure
//! makes must go before it returns: its device goes next.
template <typename Measure> int onEachDriver(const char* bench, const irr::core::dimension2du& size, Measure measure)
{
	struct SDriver
	{
		irr::video::E_DRIVER_TYPE type;
		const char* name;
	};
	const SDriver drivers[] = {
		{irr::video::EDT_OPENGL, "OpenGL"}, {irr::video::EDT_BURNINGSVIDEO, "software renderer"}};
	int result = 0;
	// The last window of a display closes only once the next is open: an X
	// server left without clients resets and refuses the next for a moment.
	irr::IrrlichtDevice* previous = nullptr;
	for (const SDriver& driver : drivers)
	{
		irr::IrrlichtDevice* device = irr::createDevice(driver.type, size, 32, false, false, false, nullptr);
		if (previous)
			previous->drop();
		previous = device;
		if (!device)
		{
			std::printf("%s: no %s window (it needs an X display; try xvfb-run -a)\n", bench, driver.name);
			result = 1;
			continue;
		}
		device->getLogger()->setLogLevel(irr::ELL_ERROR);
		result |= measure(device, driver.name);
	}
	if (previous)
		previous->drop();
	return result;
}

} // namespace bench
} // namespace orv
