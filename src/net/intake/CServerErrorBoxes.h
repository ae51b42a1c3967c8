#pragma once
// The server's error texts on screen. A box sizes itself to its text, so a
// long text would push its OK button off the window and cost the line
// breaking of all of it: a box shows the head of the text, laid out as every
// shown text is (text/ShownText.h), and only a few boxes stand at once, the
// oldest giving way to a new one. How much a box shows and how many stand are
// the ledger's EL_SERVER_ERROR_* rows, as the client's limits set them.

#include "base/ClientLimits.h"
#include "base/ustring16.h"

#include <IGUIElement.h>
#include <IGUIEnvironment.h>

#include <irrTypes.h>

#include <cstddef>
#include <vector>

namespace orv {
namespace net {

class CServerErrorBoxes
{
public:
	explicit CServerErrorBoxes(const SClientLimits& limits);
	~CServerErrorBoxes() { clear(); }
	CServerErrorBoxes(const CServerErrorBoxes&) = delete;
	CServerErrorBoxes& operator=(const CServerErrorBoxes&) = delete;

	//! UTF-8 bytes of a text that can hold the characters shown: what is read of an error.
	irr::u32 getReadBytes() const { return 4 * ShownCharacters; }

	//! A box captioned "Error" with the text's head and an OK button, not modal, at the root;
	//! "..." ends what is shown when something was cut (also when `more` says the text went on
	//! beyond what was read).
	void show(irr::gui::IGUIEnvironment* gui, const irr::core::ustring16& text, bool more);

	//! Lets go of the boxes, which stay where they are. Before the GUI goes.
	void clear();

private:
	//! Forgets the boxes that left the screen (closed, or cleared with the GUI).
	void forgetClosed();

	irr::u32 ShownCharacters;
	irr::u32 ShownLines;
	std::size_t MostBoxes;
	std::vector<irr::gui::IGUIElement*> Boxes;
};

} // namespace net
} // namespace orv
