/*
 * Turns one received block into frame bytes. When the cipher's generation is nonzero the block
 * passes through untouched. Otherwise its first byte selects plain (0), zlib (2) or bzip2 (4), and
 * the payload is descrambled before any decompression.
 */
#include "net/decodeBlock.h"

#include "base/Log.h"
#include "net/compression.h"

namespace orv {
namespace net {

bool decodeBlockInto(
	CPacketCipher& cipher, const irr::u8* block, irr::u32 size, packet& scratch, packet& out, irr::ILogger* logger)
{
	if (cipher.generation != 0)
	{
		out.appendBytes(block, size);
		return true;
	}

	// An empty block reads as type 0 with no payload, so nothing is appended and the call
	// succeeds.
	const irr::u8 type = size != 0 ? block[0] : 0;
	const irr::u8* payload = size != 0 ? block + 1 : block;
	const irr::u32 length = size != 0 ? size - 1 : 0;
	cipher.setWordsForCompression(type);
	if (type == 0)
	{
		// Plain frames are descrambled where they land.
		const irr::u32 before = out.getSize();
		out.appendBytes(payload, length);
		cipher.apply(out.getData() + before, length);
		return true;
	}
	scratch.clear();
	scratch.appendBytes(payload, length);
	cipher.apply(scratch);
	switch (type)
	{
	case 2:
		return decompressZlibInto(scratch.getData(), scratch.getSize(), out);
	case 4:
		return decompressBzip2Into(scratch.getData(), scratch.getSize(), out);
	default:
		logLine(logger, "net", "Client gave incorrect packet compression type!", irr::ELL_ERROR);
		return false;
	}
}

} // namespace net
} // namespace orv
