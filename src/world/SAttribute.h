#pragma once

#include <irrTypes.h>

#include "base/ustring16.h"

namespace orv {

namespace net {
class packet;
}

//! Value types of an attribute; the numbers travel on the wire.
enum EAttributeType : irr::s32
{
	EAT_INVALID = 0,
	EAT_INT = 1,
	EAT_UINT = 2,
	EAT_FLOAT = 3,
	EAT_DOUBLE = 4,
	EAT_STRING = 5,
	EPT_COUNT = 6
};

//! One typed, numbered, named value. Only the number of the current type
//! means anything and nothing reads the others, so the three share one place:
//! every object carries fourteen of these, and the frame reads nine of them
//! for each object (32 bytes each, not 48).
struct SAttribute
{
	irr::u16 id = 0;
	EAttributeType type = EAT_UINT;
	irr::core::ustring16 name;
	union
	{
		irr::u64 intValue = 0; // signed for EAT_INT, unsigned for EAT_UINT
		irr::f32 floatValue;
		irr::f64 doubleValue;
	};
	irr::core::ustring16 textValue;

	irr::s64 getInt() const;
	irr::u64 getUInt() const;
	//! A float is read as it is, in line: every frame reads the motion of
	//! every object this way.
	irr::f32 getFloat() const { return type == EAT_FLOAT ? floatValue : convertToFloat(); }
	irr::f64 getDouble() const;
	irr::core::ustring16 getString() const;
	irr::core::ustring16 getName() const { return name; }

	void setInt(irr::s64 value);
	void setUInt(irr::u64 value);
	void setFloat(irr::f32 value)
	{
		floatValue = value;
		type = EAT_FLOAT;
		forgetText();
	}
	void setDouble(irr::f64 value);
	//! Leaves the numeric fields as they are.
	void setString(const irr::core::ustring16& text);

	//! Reads one typed value at the packet's read position. Type byte 0 (or
	//! no byte left) carries no value and leaves the attribute alone. Any other
	//! type byte becomes the type and empties the text; a type this client does
	//! not know reads nothing more and its getters give 0 and an empty text, so
	//! a newer server's values behind it still arrive. An integer width of 0
	//! or above 8, or a fixed-width value cut short by the end of the packet,
	//! gives 0 and leaves the read position behind what was read before it; a
	//! text takes at most the bytes that remain.
	void readValue(net::packet& data);

private:
	irr::f32 convertToFloat() const;

	// Lets go of the text of an earlier string value. Numbers are set for
	// every object every frame: an empty text is left as it is.
	void forgetText()
	{
		if (!textValue.empty())
			textValue = irr::core::ustring16();
	}
};

} // namespace orv
