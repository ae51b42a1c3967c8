#pragma once
// A reader that ends, as a file cut short would, after a number of nodes:
// the loader reads one level object through it, so that the object's
// children, which nothing else counts, are one bounded unit of work.

#include <IXMLReader.h>

namespace orv {

class CBoundedReader final : public irr::io::IXMLReaderUTF8
{
public:
	CBoundedReader(irr::io::IXMLReaderUTF8& reader, irr::u64 nodes) : Reader(reader), Left(nodes) {}

	//! The bound ended the reading before the file did.
	bool cut() const { return Cut; }

	bool read() override
	{
		if (Left == 0)
		{
			Cut = true;
			return false;
		}
		--Left;
		return Reader.read();
	}
	irr::io::EXML_NODE getNodeType() const override { return Reader.getNodeType(); }
	unsigned int getAttributeCount() const override { return Reader.getAttributeCount(); }
	const char* getAttributeName(int idx) const override { return Reader.getAttributeName(idx); }
	const char* getAttributeValue(int idx) const override { return Reader.getAttributeValue(idx); }
	const char* getAttributeValue(const char* name) const override { return Reader.getAttributeValue(name); }
	const char* getAttributeValueSafe(const char* name) const override { return Reader.getAttributeValueSafe(name); }
	int getAttributeValueAsInt(const char* name) const override { return Reader.getAttributeValueAsInt(name); }
	int getAttributeValueAsInt(int idx) const override { return Reader.getAttributeValueAsInt(idx); }
	float getAttributeValueAsFloat(const char* name) const override { return Reader.getAttributeValueAsFloat(name); }
	float getAttributeValueAsFloat(int idx) const override { return Reader.getAttributeValueAsFloat(idx); }
	const char* getNodeName() const override { return Reader.getNodeName(); }
	const char* getNodeData() const override { return Reader.getNodeData(); }
	bool isEmptyElement() const override { return Reader.isEmptyElement(); }
	irr::io::ETEXT_FORMAT getSourceFormat() const override { return Reader.getSourceFormat(); }
	irr::io::ETEXT_FORMAT getParserFormat() const override { return Reader.getParserFormat(); }

private:
	irr::io::IXMLReaderUTF8& Reader;
	irr::u64 Left;
	bool Cut = false;
};

} // namespace orv
