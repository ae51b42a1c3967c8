/*
 * Holds one table of the engine attributes, each row giving id, name, type and default, and fills
 * attributes from it in two ways: into a general attribute list by name, and into the fixed block
 * of a CEngineAttributes by id. Both walk the rows in table order and share names converted once.
 */
#include "world/EngineAttributes.h"

#include <vector>

namespace orv {

namespace {

struct SEngineAttributeRow
{
	EEngineAttribute id;
	const char* name;
	EAttributeType type;
	irr::f32 floatDefault;
};

// Only float rows read floatDefault; string rows start empty and EAT_UINT rows at zero.
const SEngineAttributeRow engineAttributes[] = {
	{EP_LEVEL, "EP_LEVEL", EAT_STRING, 0.0f},
	{EP_X, "EP_X", EAT_FLOAT, 0.0f},
	{EP_Y, "EP_Y", EAT_FLOAT, 0.0f},
	{EP_Z, "EP_Z", EAT_FLOAT, 0.0f},
	{EP_SCALE_X, "EP_SCALE_X", EAT_FLOAT, 1.0f},
	{EP_SCALE_Y, "EP_SCALE_Y", EAT_FLOAT, 1.0f},
	{EP_VELOCITY_X, "EP_VELOCITY_X", EAT_FLOAT, 0.0f},
	{EP_VELOCITY_Y, "EP_VELOCITY_Y", EAT_FLOAT, 0.0f},
	{EP_FORCE_X, "EP_FORCE_X", EAT_FLOAT, 0.0f},
	{EP_FORCE_Y, "EP_FORCE_Y", EAT_FLOAT, 0.0f},
	{EP_TORQUE, "EP_TORQUE", EAT_FLOAT, 0.0f},
	{EP_ROTATION, "EP_ROTATION", EAT_FLOAT, 0.0f},
	{EP_DIRECTION, "EP_DIRECTION", EAT_UINT, 0.0f},
	{EP_IMAGE, "EP_IMAGE", EAT_STRING, 0.0f},
};

const size_t ROW_COUNT = sizeof(engineAttributes) / sizeof(engineAttributes[0]);

// Converted once: every scene object takes a copy of each.
const irr::core::ustring16* rowNames()
{
	// Built on the first call; index i holds row i's name, matching the loops below that index
	// both arrays by i.
	static const std::vector<irr::core::ustring16> names = [] {
		std::vector<irr::core::ustring16> made;
		for (const SEngineAttributeRow& row : engineAttributes)
			made.emplace_back(row.name);
		return made;
	}();
	return names.data();
}

// The row's default through the setter of its type.
void setDefault(SAttribute& attribute, const SEngineAttributeRow& row)
{
	switch (row.type)
	{
	case EAT_STRING:
		attribute.setString(irr::core::ustring16());
		break;
	case EAT_FLOAT:
		attribute.setFloat(row.floatDefault);
		break;
	default:
		attribute.setUInt(0);
		break;
	}
}

} // namespace

void setEngineAttributeDefaults(CAttributeList& list)
{
	const irr::core::ustring16* names = rowNames();
	// A null from getOrAdd leaves that row without a default; the other rows still get theirs.
	for (size_t i = 0; i < ROW_COUNT; ++i)
		if (SAttribute* attribute = list.getOrAdd(names[i], engineAttributes[i].id))
			setDefault(*attribute, engineAttributes[i]);
}

CEngineAttributes::CEngineAttributes()
{
	static_assert(ROW_COUNT == ENGINE_ATTRIBUTE_COUNT, "a row for every engine attribute");
	const irr::core::ustring16* names = rowNames();
	for (size_t i = 0; i < ROW_COUNT; ++i)
	{
		// The slot is the id minus EP_LEVEL, so EP_LEVEL (1) lands at 0 and EP_IMAGE (14) at 13,
		// where findById looks for them.
		SAttribute& attribute = Attributes[engineAttributes[i].id - EP_LEVEL];
		attribute.id = static_cast<irr::u16>(engineAttributes[i].id);
		attribute.name = names[i];
		setDefault(attribute, engineAttributes[i]);
	}
}

} // namespace orv
