#pragma once
// The one bound on what the world's objects, classes and tile maps hold
// together, whoever makes them: levels, class definitions, scripts or the
// server (EL_WORLD_MEMORY_BYTES). The object manager owns it, made from the
// limits it is given; each object it makes shares it, so that an object a
// script holds past the manager gives back to a bound that still stands.
// What each thing counts is the ledger's measure: EL_WORLD_OBJECT_BYTES,
// EL_WORLD_CLASS_BYTES, EL_WORLD_ATTRIBUTE_BYTES and two bytes a tile.

#include <cstddef>
#include <memory>
#include <string>

#include "base/Bound.h"
#include "base/ClientLimits.h"
#include "base/ustring16.h"

namespace orv {

class CAttributeList;
struct SAttribute;

//! What one attribute of a list holds, whoever made it: the record and the
//! characters of its name and of its text. Levels, scripts and the server
//! measure attributes by this one measure.
std::size_t attributeHeldBytes(const irr::core::ustring16& name, const irr::core::ustring16& text);
std::size_t attributeHeldBytes(const SAttribute& attribute);
//! What a copy of the list holds (CAttributeList::copyFrom): its attributes
//! of a valid type.
std::size_t attributeCopyBytes(const CAttributeList& list);

//! A bound of the limits' EL_WORLD_MEMORY_BYTES; its refusals are said once a game.
std::shared_ptr<CBound> makeWorldMemory(const SClientLimits& limits);

//! The line that the world holds all it may; `what` names what was refused.
std::string worldMemoryFullLine(const CBound& bound, const std::string& what);

//! Takes the bytes from the world's bound, or says (once a game) that it
//! holds all it may and what `makeWhat()` names is refused, and answers false.
template <typename MakeWhat> bool takeWorldMemory(CBound& bound, std::size_t bytes, MakeWhat makeWhat)
{
	return bound.takeOrRefuse(bytes, [&] { return worldMemoryFullLine(bound, makeWhat()); });
}

} // namespace orv
