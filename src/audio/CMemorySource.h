#pragma once

#include <cstddef>

#include "audio/IDataSource.h"

namespace orv {
namespace audio {

//! A data source over a block of bytes it holds: a copy of bytes handed to
//! it, or bytes written into its own room, so that a sound file read whole
//! is held once.
class CMemorySource : public IDataSource
{
public:
	//! Copies `size` bytes; null data, a size below 1 or a failed allocation
	//! leave the source invalid with size 0.
	CMemorySource(const void* data, int size);
	//! Room for `room` bytes, written through getRoom() and then kept with
	//! keep(); invalid until then, and for ever when the room could not be
	//! allocated.
	explicit CMemorySource(int room);
	~CMemorySource() override;

	//! Where the bytes of the second form are written; null when it has no room.
	char* getRoom() { return Valid ? nullptr : Data; }
	//! The first `count` bytes written into the room are the source's data;
	//! a count of 0 or past the room leaves it invalid.
	void keep(int count);
	//! Bytes this source holds.
	std::size_t getHeldBytes() const { return Room; }
	//! Bytes all memory sources hold now.
	static std::size_t getAllHeldBytes();

	bool isValid() override { return Valid; }
	int getCurrentPos() override { return Position; }
	int getSize() override { return Size; }
	int read(void* output, int size) override;
	//! A target past the end stops at the end, one before the start at the
	//! start; both report false.
	bool seek(int amount, bool relative) override;

private:
	void allocate(int room);

	char* Data = nullptr;
	std::size_t Room = 0;
	int Size = 0;
	bool Valid = false;
	int Position = 0;
};

} // namespace audio
} // namespace orv
