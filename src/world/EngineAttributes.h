#pragma once

#include <irrTypes.h>

#include "world/CAttributeList.h"
#include "world/SAttribute.h"

namespace orv {

//! Ids of the attributes every scene object carries; client and server agree on them.
enum EEngineAttribute
{
	EP_LEVEL = 1,
	EP_X = 2,
	EP_Y = 3,
	EP_Z = 4,
	EP_SCALE_X = 5,
	EP_SCALE_Y = 6,
	EP_VELOCITY_X = 7,
	EP_VELOCITY_Y = 8,
	EP_FORCE_X = 9,
	EP_FORCE_Y = 10,
	EP_TORQUE = 11,
	EP_ROTATION = 12,
	EP_DIRECTION = 13,
	EP_IMAGE = 14
};

//! How many engine attributes there are, ids EP_LEVEL to EP_IMAGE.
const irr::u32 ENGINE_ATTRIBUTE_COUNT = EP_IMAGE - EP_LEVEL + 1;

//! Puts the fourteen engine attributes with their defaults into the list; one
//! already there under its name takes the default and keeps its id.
void setEngineAttributeDefaults(CAttributeList& list);

//! A scene object's engine attributes: all fourteen, with their defaults from
//! the start, and no other, for the object's whole life. They lie in one
//! block in id order: every frame reads and writes some of them for every
//! object, and a list would place each record and its map entry anywhere on
//! the heap.
class CEngineAttributes
{
public:
	CEngineAttributes();
	CEngineAttributes(const CEngineAttributes&) = delete;
	CEngineAttributes& operator=(const CEngineAttributes&) = delete;

	//! Null for an id that is not an engine attribute's.
	SAttribute* findById(irr::s32 id)
	{
		return id >= EP_LEVEL && id <= EP_IMAGE ? &Attributes[id - EP_LEVEL] : nullptr;
	}
	const SAttribute* findById(irr::s32 id) const
	{
		return id >= EP_LEVEL && id <= EP_IMAGE ? &Attributes[id - EP_LEVEL] : nullptr;
	}
	irr::u32 size() const { return ENGINE_ATTRIBUTE_COUNT; }

private:
	SAttribute Attributes[ENGINE_ATTRIBUTE_COUNT];
};

} // namespace orv
