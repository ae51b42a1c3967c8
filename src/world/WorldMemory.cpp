/*
 * Makes the world memory bound that objects share, measures attributes against it, and words the
 * line shown when the bound refuses.
 */
#include "world/WorldMemory.h"

#include "world/CAttributeList.h"

namespace orv {

std::shared_ptr<CBound> makeWorldMemory(const SClientLimits& limits)
{
	return std::make_shared<CBound>(limits[EL_WORLD_MEMORY_BYTES], "core", "content: objects");
}

std::size_t attributeHeldBytes(const irr::core::ustring16& name, const irr::core::ustring16& text)
{
	// The fixed per-attribute amount plus two bytes per raw unit of name and text. For example, a
	// 4-unit name and a 6-unit text add 20 bytes.
	return limitOf(EL_WORLD_ATTRIBUTE_BYTES) + (name.size_raw() + text.size_raw()) * sizeof(char16_t);
}

std::size_t attributeHeldBytes(const SAttribute& attribute)
{
	return attributeHeldBytes(attribute.name, attribute.textValue);
}

std::size_t attributeCopyBytes(const CAttributeList& list)
{
	std::size_t bytes = 0;
	for (const auto& entry : list.getAttributes())
		if (entry.second->type > EAT_INVALID && entry.second->type < EPT_COUNT)
			bytes += attributeHeldBytes(*entry.second);
	return bytes;
}

std::string worldMemoryFullLine(const CBound& bound, const std::string& what)
{
	// Shifting right by 20 turns bytes into whole MiB, rounded down.
	return "Objects and tile maps hold all the memory they may (" + std::to_string(bound.getLimit() >> 20) + " MiB); " +
		what + " and what comes after are refused.";
}

} // namespace orv
