/*
 * Builds the package's info from one XML pass that `read` drives over the given file. It finds the
 * root and the "package" element, then hands the reader to `readPackage` and `readDescription`.
 * Those share the `Reader` member, and each consumes nodes up to its own end tag, so the outer
 * loop resumes after the element. The reader exists only for the length of one `read` call.
 */
#include "frontend/CPackageReader.h"

#include <IrrlichtDevice.h>

#include "base/XmlNodes.h"
#include "base/XmlReader.h"

namespace orv {

namespace {
const int PACKAGE_VERSION = 1;
}

CPackageReader::CPackageReader(irr::IrrlichtDevice* device, const SClientLimits& limits)
	: Device(device)
	, Limits(limits)
{
}

SPackageInfo CPackageReader::read(irr::io::IReadFile* file)
{
	SPackageInfo info;
	if (!Device || !file)
		return info;
	Reader = createXmlReader(Device->getFileSystem(), file, Limits);
	if (!Reader)
		return info;

	while (Reader->read())
	{
		if (isElement(*Reader, "orvpackage"))
		{
			// A root of another version stops the pass before any "package" element is seen, so
			// the info comes back with its defaults.
			if (Reader->getAttributeValueAsInt("version") != PACKAGE_VERSION)
				break;
		}
		else if (isElement(*Reader, "package"))
		{
			// Without both attributes its children are read as the outer
			// loop's nodes, which ignores them.
			if (!Reader->getAttributeValue("name") || !Reader->getAttributeValue("version"))
				continue;
			info.Name = attributeText(*Reader, "name");
			info.Version = attributeText(*Reader, "version");
			// An empty element has no children and no end tag to stop at.
			if (!Reader->isEmptyElement())
				readPackage(info);
		}
	}

	// Both the end of input and the version break reach this point, so the reader is dropped on
	// each path that created it.
	Reader->drop();
	Reader = nullptr;
	return info;
}

void CPackageReader::readPackage(SPackageInfo& info)
{
	// The loop also ends when input runs out, for a file cut short inside the element; child
	// elements not named here are passed over.
	while (Reader->read() && !isElementEnd(*Reader, "package"))
	{
		if (isElement(*Reader, "logo"))
			info.LogoFile = attributeText(*Reader, "file");
		else if (isElement(*Reader, "objectclass"))
			info.ObjectClassFile = attributeText(*Reader, "file");
		else if (isElement(*Reader, "clientscript"))
			info.ClientScriptFile = attributeText(*Reader, "file");
		else if (isElement(*Reader, "description") && !Reader->isEmptyElement())
			readDescription(info);
	}
}

void CPackageReader::readDescription(SPackageInfo& info)
{
	while (Reader->read() && !isElementEnd(*Reader, "description"))
	{
		const irr::io::EXML_NODE type = Reader->getNodeType();
		if (type == irr::io::EXN_TEXT || type == irr::io::EXN_CDATA)
		{
			// Each text or CDATA node replaces the one before, so a description broken up by a
			// comment or a child element keeps only its last piece.
			info.Description = irr::core::ustring16(Reader->getNodeData());
			info.Description.trim();
		}
	}
}

} // namespace orv
