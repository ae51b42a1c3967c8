/*
 * Holds a file's bytes in memory, loaded whole or copied in, and saved back under the stored name;
 * readText consumes them from a read position that never passes the size.
 */
#include "engine/CFileBuffer.h"

#include <IFileSystem.h>
#include <IReadFile.h>
#include <IWriteFile.h>

#include "base/WholeFile.h"

namespace orv {

CFileBuffer::CFileBuffer(const irr::u8* data, irr::u32 count)
{
	if (data && count)
		Bytes.assign(data, data + count);
}

bool CFileBuffer::load(irr::io::IFileSystem* fileSystem, const irr::core::ustring16& fileName, std::size_t maxBytes)
{
	if (!fileSystem)
		return false;
	irr::io::IReadFile* file = fileSystem->createAndOpenFile(fileName.toUTF8_s());
	if (!file)
		return false;
	// A file that shrank under us keeps what was read.
	std::vector<irr::u8> bytes;
	const EWholeFileRead read = readWholeFile(file, maxBytes, bytes);
	file->drop();
	if (read == EWFR_REFUSED)
		return false;
	FileName = fileName;
	// The name, bytes and position change only past the refusal check, so a failed load leaves the
	// buffer as it was.
	Bytes.swap(bytes);
	ReadPosition = 0;
	return true;
}

bool CFileBuffer::save(irr::io::IFileSystem* fileSystem) const
{
	if (!fileSystem)
		return false;
	irr::io::IWriteFile* file = fileSystem->createAndWriteFile(FileName.toUTF8_s(), false);
	if (!file)
		return false;
	irr::s32 written = 0;
	// An empty buffer writes nothing and still succeeds, since 0 equals the size.
	if (!Bytes.empty())
		written = file->write(Bytes.data(), static_cast<irr::u32>(Bytes.size()));
	file->drop();
	return written == static_cast<irr::s32>(Bytes.size());
}

irr::core::ustring16 CFileBuffer::readText(irr::u32 count)
{
	const irr::u32 left = getSize() - ReadPosition;
	// Example: size 10, position 8, count 5 gives taken 2 and position 10.
	const irr::u32 taken = count < left ? count : left;
	irr::core::ustring16 text;
	if (taken)
		text.loadDataStream(reinterpret_cast<const char*>(Bytes.data() + ReadPosition), taken);
	ReadPosition += taken;
	return text;
}

void CFileBuffer::setReadPosition(irr::u32 position)
{
	// A position past the end, say 20 of 10, becomes 10, so the next readText returns empty text.
	ReadPosition = position < getSize() ? position : getSize();
}

} // namespace orv
