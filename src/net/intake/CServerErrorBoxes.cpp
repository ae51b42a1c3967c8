/*
 * Holds a grab on every box it shows so it can cap how many stand. Each show first forgets boxes
 * that left the GUI, then removes the oldest until there is room for the new one.
 */
#include "net/intake/CServerErrorBoxes.h"

#include <algorithm>

#include <IGUIWindow.h>

#include "text/ShownText.h"

namespace orv {
namespace net {

namespace {

//! A count the box's reading multiplies by four, kept from wrapping.
irr::u32 atMostAQuarter(irr::u64 value)
{
	// A limit of 2^31 becomes 0x3FFFFFFF, so 4 * ShownCharacters in getReadBytes cannot wrap.
	return value > 0xFFFFFFFFu / 4 ? 0xFFFFFFFFu / 4 : static_cast<irr::u32>(value);
}

} // namespace

CServerErrorBoxes::CServerErrorBoxes(const SClientLimits& limits)
	: ShownCharacters(atMostAQuarter(limits[EL_SERVER_ERROR_SHOWN_CHARACTERS]))
	, ShownLines(atMostAQuarter(limits[EL_SERVER_ERROR_SHOWN_LINES]))
	, MostBoxes(limits.size(EL_SERVER_ERROR_BOXES))
{
}

void CServerErrorBoxes::show(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& text, bool more)
{
	if (!gui)
		return;
	forgetClosed();
	// With MostBoxes at 0, the emptiness test ends the loop once every box is gone, so one box
	// still shows.
	while (!Boxes.empty() && Boxes.size() >= MostBoxes)
	{
		Boxes.front()->remove();
		Boxes.front()->drop();
		Boxes.erase(Boxes.begin());
	}
	SShownTextLimits limits = getShownTextLimits();
	limits.Characters = ShownCharacters;
	limits.Lines = ShownLines;
	irr::gui::IGUIWindow* box = addShownMessageBox(
		gui, "Error", text, false, irr::gui::EMBF_OK, nullptr, -1, limits, more);
	if (!box)
		return;
	box->grab();
	Boxes.push_back(box);
}

void CServerErrorBoxes::clear()
{
	for (irr::gui::IGUIElement* box : Boxes)
		box->drop();
	Boxes.clear();
}

void CServerErrorBoxes::forgetClosed()
{
	// A null parent means the box left the GUI. The stable partition keeps the others in age
	// order, so the front stays the oldest.
	const auto closed = std::stable_partition(
		Boxes.begin(), Boxes.end(), [](irr::gui::IGUIElement* box) { return box->getParent() != nullptr; });
	for (auto box = closed; box != Boxes.end(); ++box)
		(*box)->drop();
	Boxes.erase(closed, Boxes.end());
}

} // namespace net
} // namespace orv
