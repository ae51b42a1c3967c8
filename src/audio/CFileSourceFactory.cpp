#include "audio/CFileSourceFactory.h"

#include <cstdint>

#include "audio/CFileSource.h"
#include "audio/CMemorySource.h"

namespace orv {
namespace audio {

IDataSource* CFileSourceFactory::createDataSource(const char* fileName, bool streamingRequested)
{
	CAudioLock lock(Mutex);
	CFileSource* file = new CFileSource(fileName);
	if (streamingRequested || !file || !file->isValid())
		return file;

	// Read straight into the source's own room: the file is held once.
	CMemorySource* memory = new CMemorySource(file->getSize());
	if (memory && memory->getRoom())
		// Only what was read is kept: a file that shrank since it was
		// measured leaves the rest of the room unused.
		memory->keep(file->read(memory->getRoom(), static_cast<int>(memory->getHeldBytes())));
	if (memory && memory->isValid())
	{
		file->drop();
		return memory;
	}
	if (memory)
		memory->drop();
	file->seek(0, false);
	return file;
}

CFileSourceFactory* getFileSourceFactory()
{
	static CFileSourceFactory factory;
	return &factory;
}

} // namespace audio
} // namespace orv
