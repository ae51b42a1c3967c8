#pragma once
// What scripts have on screen, counted for the bounds on it: the elements
// and collections alive, the characters of all texts and the lines they show
// (EL_GUI_* of the limits of the script engine that makes them). Each is a C++ object beside
// its element of Irrlicht's GUI, which the scripts' memory does not see.

#include <cstddef>

namespace orv::gui {

//! Elements and collections alive now.
std::size_t countGUIElements();
std::size_t countGUICollections();

//! What the wrappers count as they come and go.
void noteGUIElement(bool made);
void noteGUICollection(bool made);

//! Characters all texts hold now; each text adds and takes back its own.
std::size_t countGUITextCharacters();
void noteGUITextCharacters(std::size_t before, std::size_t after);

//! Lines all texts show now (each line is drawn every frame); each text adds and takes back its own.
std::size_t countGUITextLines();
void noteGUITextLines(std::size_t before, std::size_t after);

} // namespace orv::gui
