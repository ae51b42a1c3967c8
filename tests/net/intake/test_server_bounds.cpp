// The bounds a server is held to, as the client's limits set them: what it may make the client
// hold, the error boxes it may put up and what a line shows of its names.

#include "base/Log.h"
#include "base/Refusal.h"
#include "net/intake/CServerErrorBoxes.h"
#include "net/intake/DownloadName.h"
#include "net/intake/ServerBounds.h"
#include "support/CRecordingLogger.h"

#include <gtest/gtest.h>

#include <irrlicht.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace orv;

namespace {

// Within a bound a packet passes; past it, it is refused with one line for the kind until the next
// connection, and every refusal is counted.
TEST(ServerBounds, AdmitWithinTheBoundAndRefusePastItWithOneLineAKind)
{
	const net::CServerBounds bounds(SClientLimits().set(EL_SERVER_OBJECTS, 10).set(EL_SERVER_NAME_BYTES, 4));
	struct Case
	{
		const char* name;
		ELimit bound;
		std::size_t held;
		std::size_t adding;
		bool admitted;
	};
	const Case cases[] = {
		{"below the bound", EL_SERVER_OBJECTS, 5, 1, true},
		{"up to the bound", EL_SERVER_OBJECTS, 9, 1, true},
		{"past the bound", EL_SERVER_OBJECTS, 10, 1, false},
		{"nothing more, past it already", EL_SERVER_OBJECTS, 11, 0, false},
		{"an amount that would wrap", EL_SERVER_OBJECTS, 5, SIZE_MAX, false},
		{"a name at the bound", EL_SERVER_NAME_BYTES, 0, 4, true},
		{"a name past it", EL_SERVER_NAME_BYTES, 0, 5, false},
		{"a row the limits leave as the ledger's", EL_SERVER_CLASSES, limitOf(EL_SERVER_CLASSES) - 1, 1, true},
	};
	test::CRecordingLogger logger;
	setLogger(&logger);
	forgetRefusals();
	for (const Case& c : cases)
		EXPECT_EQ(bounds.admit(c.bound, c.held, c.adding, c.name), c.admitted) << c.name;
	setLogger(nullptr);
	EXPECT_EQ(countRefusals("net: objects"), 3u);
	EXPECT_EQ(countRefusals("net: names"), 1u);
	ASSERT_EQ(logger.lines.size(), 2u);
	EXPECT_EQ(logger.lines[0].hint, "Refused past the bound: more than 10 objects.");
	EXPECT_EQ(logger.lines[1].hint, "Refused a name past it: more than 4 bytes in a name.");
	forgetRefusals();
}

// Only as many error boxes stand as the limits let: a new one takes the oldest one's place. What
// is read of an error text holds the characters a box shows, each up to four bytes.
TEST(ServerErrorBoxes, TheOldestBoxGivesWayToANewOne)
{
	irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
	ASSERT_NE(device, nullptr);
	irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
	const auto shown = [gui] {
		std::vector<std::string> texts;
		for (irr::gui::IGUIElement* box : gui->getRootGUIElement()->getChildren())
			if (box->getType() == irr::gui::EGUIET_MESSAGE_BOX)
				for (irr::gui::IGUIElement* inner : box->getChildren())
					if (inner->getType() == irr::gui::EGUIET_STATIC_TEXT)
						texts.push_back(irr::core::ustring16(inner->getText()).toUTF8_std());
		return texts;
	};
	{
		net::CServerErrorBoxes boxes(
			SClientLimits().set(EL_SERVER_ERROR_BOXES, 2).set(EL_SERVER_ERROR_SHOWN_CHARACTERS, 5));
		EXPECT_EQ(boxes.getReadBytes(), 4 * 5u);
		for (const char* text : {"one", "two", "three"})
			boxes.show(gui, irr::core::ustring16(text), false);
		EXPECT_EQ(shown(), (std::vector<std::string>{"two", "three"}));
		boxes.show(gui, irr::core::ustring16("four"), false);
		EXPECT_EQ(shown(), (std::vector<std::string>{"three", "four"}));
	}
	device->drop();
}

// A server's name goes to a line without control characters and cut to the bytes a line shows.
TEST(DownloadName, APrintableNameIsCutAndCleaned)
{
	struct Case
	{
		std::string name;
		std::size_t shownBytes;
		std::string printed;
	};
	const Case cases[] = {
		{"walk.gani", 1024, "walk.gani"},
		{"a\nb\x1b[2J", 1024, "a?b?[2J"},
		{std::string(2000, 'n'), 1024, std::string(1024, 'n')},
		{"abcdef", 3, "abc"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(net::printableName(c.name, c.shownBytes), c.printed) << c.name.substr(0, 16);
}

} // namespace
