/*
 * Keeps four process-wide running totals of script GUI use: elements and collections move by one
 * per note, and text characters and lines move by each text's own change.
 */
#include "script/api/GUIBounds.h"

namespace orv::gui {

namespace {

std::size_t elements = 0;
std::size_t collections = 0;
std::size_t textCharacters = 0;
std::size_t textLines = 0;

} // namespace

std::size_t countGUIElements()
{
	return elements;
}

std::size_t countGUICollections()
{
	return collections;
}

void noteGUIElement(bool made)
{
	made ? ++elements : --elements;
}

void noteGUICollection(bool made)
{
	made ? ++collections : --collections;
}

std::size_t countGUITextCharacters()
{
	return textCharacters;
}

void noteGUITextCharacters(std::size_t before, std::size_t after)
{
	// A text that grows from 10 to 14 characters adds 4 here, and one that goes from 14 to 0 takes
	// its 14 back.
	textCharacters = textCharacters - before + after;
}

std::size_t countGUITextLines()
{
	return textLines;
}

void noteGUITextLines(std::size_t before, std::size_t after)
{
	textLines = textLines - before + after;
}

} // namespace orv::gui
