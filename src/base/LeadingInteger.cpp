#include "base/LeadingInteger.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

// What it reads is ASCII: any other unit ends the number as a byte of its
// UTF-8 form would.
template <typename Unit> irr::s32 readLeading(const Unit* text, size_t length)
{
	size_t i = 0;
	while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
		++i;
	bool negative = false;
	if (i < length && (text[i] == '+' || text[i] == '-'))
	{
		negative = text[i] == '-';
		++i;
	}
	// One past the largest magnitude is enough to know it saturates.
	const long long limit = negative ? -static_cast<long long>(std::numeric_limits<irr::s32>::min())
									 : std::numeric_limits<irr::s32>::max();
	long long magnitude = 0;
	for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
	{
		magnitude = magnitude * 10 + (text[i] - '0');
		if (magnitude > limit)
			magnitude = limit;
	}
	return static_cast<irr::s32>(negative ? -magnitude : magnitude);
}

} // namespace

irr::s32 readLeadingInteger(const char* text, size_t length)
{
	return readLeading(text, length);
}

irr::s32 readLeadingInteger(const irr::core::ustring16& text)
{
	return readLeadingInteger(text, text.size_raw());
}

irr::s32 readLeadingInteger(const irr::core::ustring16& text, size_t units)
{
	const std::u16string_view all = text.toUTF16_std();
	return readLeading(all.data(), std::min(units, all.size()));
}

} // namespace orv
