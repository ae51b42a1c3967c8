#pragma once
// The engine attributes of one object that changed since they were last sent
// and shown. Every frame marks a few of them for every object and clears them
// again; there are fourteen, so one bit each does what a sorted set would.

#include <cstddef>
#include <initializer_list>
#include <iterator>

#include <irrTypes.h>

#include "world/EngineAttributes.h"

namespace orv {

//! Set semantics over the engine attribute ids (insert, count, erase, walk
//! in ascending order); an id that is no engine attribute's is never in it.
class CEngineAttributeMarks
{
public:
	class const_iterator
	{
	public:
		typedef std::forward_iterator_tag iterator_category;
		typedef irr::s32 value_type;
		typedef std::ptrdiff_t difference_type;
		typedef const irr::s32* pointer;
		typedef irr::s32 reference;

		explicit const_iterator(irr::u32 rest) : Rest(rest) {}
		irr::s32 operator*() const { return __builtin_ctz(Rest); }
		const_iterator& operator++()
		{
			Rest &= Rest - 1;
			return *this;
		}
		bool operator==(const const_iterator& other) const { return Rest == other.Rest; }
		bool operator!=(const const_iterator& other) const { return Rest != other.Rest; }

	private:
		irr::u32 Rest;
	};
	typedef const_iterator iterator;
	typedef irr::s32 value_type;

	CEngineAttributeMarks() = default;
	CEngineAttributeMarks(std::initializer_list<irr::s32> ids)
	{
		for (const irr::s32 id : ids)
			insert(id);
	}

	void insert(irr::s32 id) { Bits |= bitOf(id); }
	std::size_t count(irr::s32 id) const { return (Bits & bitOf(id)) != 0 ? 1 : 0; }
	void erase(irr::s32 id) { Bits &= ~bitOf(id); }
	void clear() { Bits = 0; }
	bool empty() const { return Bits == 0; }
	std::size_t size() const { return static_cast<std::size_t>(__builtin_popcount(Bits)); }

	const_iterator begin() const { return const_iterator(Bits); }
	const_iterator end() const { return const_iterator(0); }

	bool operator==(const CEngineAttributeMarks& other) const { return Bits == other.Bits; }
	bool operator!=(const CEngineAttributeMarks& other) const { return Bits != other.Bits; }

private:
	static irr::u32 bitOf(irr::s32 id) { return id >= EP_LEVEL && id <= EP_IMAGE ? 1u << id : 0u; }

	static_assert(EP_IMAGE < 32, "every engine attribute id has a bit");
	irr::u32 Bits = 0;
};

} // namespace orv
