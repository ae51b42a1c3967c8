/*
 * Receives downloaded files into folders below a root. start checks the kind, name, open count,
 * memory and disk room, then opens a transfer keyed by a 16-bit id. append buffers the bytes in
 * memory, and finish moves the transfer into the single Writing slot and opens a ":part" file.
 * write fills that file in pieces, and endWriting renames it to the real name. Memory held by
 * transfers is counted in Held, and disk use of both download folders in DiskBytes, which is
 * measured once and then kept in whole blocks; start, append and finish each first write out
 * whatever remains of the file in progress.
 */
#include "net/CFileTransfers.h"

#include "net/intake/DownloadName.h"

#include <IWriteFile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orv {

namespace {

const char* folderOfKind(irr::u8 kind)
{
	// Only kinds 0 and 1 have a folder. Any other kind gives null, and start refuses it.
	switch (kind)
	{
	case 0:
		return "/images/downloads/";
	case 1:
		return "/ani/";
	default:
		return nullptr;
	}
}

namespace fs = std::filesystem;

//! Creates the subfolders a name asks for, below a download folder that must already exist.
bool makeSubfolders(const std::string& folder, const std::string& path)
{
	std::error_code error;
	// Fails when the download folder itself is missing; only the levels between it and the file
	// are created.
	if (!fs::is_directory(fs::u8path(folder), error))
		return false;
	const fs::path parent = fs::u8path(path).parent_path();
	fs::create_directories(parent, error);
	return !error;
}

//! The folders the path needs below the download folder that do not exist yet.
std::size_t missingFolders(const std::string& path, std::size_t folderLength)
{
	// Counts each slash after the download folder whose prefix is missing, and every slash after
	// the first missing one. For example, "root/ani/a/b/c.gif" with "a" missing gives 2.
	std::size_t missing = 0;
	std::error_code error;
	for (std::size_t slash = path.find('/', folderLength); slash != std::string::npos;
		 slash = path.find('/', slash + 1))
		if (missing != 0 || !fs::exists(fs::u8path(path.substr(0, slash)), error))
			++missing;
	return missing;
}

//! What a file being written is named after until it takes its place: ':' is in no server's name.
const char partSuffix[] = ":part";

bool isPart(const fs::path& file)
{
	const std::string name = file.filename().string();
	const std::size_t length = sizeof(partSuffix) - 1;
	// Only names longer than the suffix count, so a file named just ":part" is not one.
	return name.size() > length && name.compare(name.size() - length, length, partSuffix) == 0;
}

} // namespace

CFileTransfers::CFileTransfers(const SClientLimits& limits)
	: Limits(limits)
	, Held(limits[EL_DOWNLOADS_HELD_BYTES], "net", "net: transfer memory")
{
}

std::size_t CFileTransfers::diskBlocks(std::size_t bytes) const
{
	const std::size_t block = Limits.size(EL_DOWNLOAD_BLOCK_BYTES);
	// Rounds up to whole blocks, and an empty file or a folder counts as one block. With 4096-byte
	// blocks, 1 byte and 4096 bytes both take 4096, while 4097 bytes take 8192.
	return bytes == 0 ? block : (bytes / block + (bytes % block != 0)) * block;
}

std::size_t CFileTransfers::fileOnDisk(const std::string& path) const
{
	std::error_code error;
	const fs::path file = fs::u8path(path);
	if (!fs::is_regular_file(file, error))
		return 0;
	const std::uintmax_t size = fs::file_size(file, error);
	return error ? 0 : diskBlocks(static_cast<std::size_t>(size));
}

std::size_t CFileTransfers::folderOnDisk(const std::string& folder) const
{
	// Sums the blocks of every entry below the folder, counting folders as one block each.
	// Leftover part files are gathered during the walk and removed after it, so they are not
	// counted and the iterator is not disturbed. A walk error stops the sum where it is.
	std::size_t bytes = 0;
	std::vector<fs::path> parts;
	std::error_code error;
	for (fs::recursive_directory_iterator
			 entry(fs::u8path(folder), fs::directory_options::skip_permission_denied, error),
		 last;
		 !error && entry != last; entry.increment(error))
	{
		std::error_code ignored;
		const bool file = entry->is_regular_file(ignored);
		if (file && isPart(entry->path()))
		{
			parts.push_back(entry->path());
			continue;
		}
		const std::uintmax_t size = file ? entry->file_size(ignored) : 0;
		bytes += diskBlocks(ignored ? 0 : static_cast<std::size_t>(size));
	}
	for (const fs::path& part : parts)
	{
		std::error_code ignored;
		fs::remove(part, ignored);
	}
	return bytes;
}

CFileTransfers& CFileTransfers::operator=(CFileTransfers&& other)
{
	if (&other == this)
		return *this;
	// Any file this object is still writing is closed and removed first. The other object is then
	// left with no transfers and gives back its held bytes, so the memory is counted once.
	abandonWriting();
	Limits = other.Limits;
	Open = std::move(other.Open);
	Writing = std::move(other.Writing);
	Held = other.Held;
	DiskBytes = other.DiskBytes;
	DiskMeasured = other.DiskMeasured;
	other.Open.clear();
	other.Writing = SWriting();
	other.Held.give(other.Held.getHeld());
	other.DiskMeasured = false;
	return *this;
}

std::size_t CFileTransfers::heldBy(const STransfer& transfer)
{
	// A tree node holds three links and a colour beside its value.
	constexpr std::size_t entryBytes = sizeof(std::pair<const irr::u16, STransfer>) + 4 * sizeof(void*);
	// Estimates each map entry as the pair plus four pointers, plus the capacities of both
	// buffers. Any growth of either buffer must therefore be matched by Held.take.
	return entryBytes + transfer.path.capacity() + transfer.bytes.capacity();
}

void CFileTransfers::forget(std::map<irr::u16, STransfer>::iterator transfer)
{
	Held.give(heldBy(transfer->second));
	Open.erase(transfer);
}

EFileTransferResult CFileTransfers::start(
	irr::u16 id, irr::u8 kind, const std::string& nameUtf8, const std::string& root)
{
	// Passing ~0 writes out everything still pending before the transfer state changes.
	write(~std::size_t(0));
	const auto reused = Open.find(id);
	// An id that is reused drops the old transfer and its memory, even if the new start is then
	// refused.
	if (reused != Open.end())
		forget(reused);
	const char* folder = folderOfKind(kind);
	if (!folder)
		return EFTR_BAD_KIND;
	// A longer name names no file the client looks for, and splitting it into
	// its folders costs the more the more it has (8 M of them took seconds).
	if (nameUtf8.size() > Limits.size(EL_CONTENT_NAME_CHARACTERS))
		return EFTR_LONG_NAME;
	if (!net::isSafeDownloadName(nameUtf8))
		return EFTR_BAD_NAME;
	if (Open.size() >= Limits.size(EL_DOWNLOADS_OPEN))
		return EFTR_TOO_MANY;
	if (!DiskMeasured)
	{
		// The first start measures both folders; after that, finish keeps the total up to date.
		DiskBytes = folderOnDisk(root + folderOfKind(0)) + folderOnDisk(root + folderOfKind(1));
		DiskMeasured = true;
	}

	STransfer transfer;
	transfer.folderLength = root.size() + std::strlen(folder);
	transfer.path.reserve(transfer.folderLength + nameUtf8.size());
	transfer.path.append(root).append(folder).append(nameUtf8);
	// Backslashes become slashes only in the part below the download folder; the root keeps its
	// own.
	std::replace(
		transfer.path.begin() + static_cast<std::ptrdiff_t>(transfer.folderLength), transfer.path.end(), '\\', '/');
	const std::size_t held = heldBy(transfer);
	if (!Held.fits(held))
		return EFTR_ALL_TOO_LARGE;
	// The blocks of an existing file at this path come off the total, since the download replaces
	// it.
	transfer.replacedBytes = fileOnDisk(transfer.path);
	if (!fitsOnDisk(transfer, 0, 0))
		return EFTR_DISK_FULL;
	// Moved into its entry, the transfer keeps its allocations: it holds what was measured.
	Held.take(held);
	Open[id] = std::move(transfer);
	return EFTR_OK;
}

EFileTransferResult CFileTransfers::append(irr::u16 id, const irr::u8* data, irr::u32 size)
{
	write(~std::size_t(0));
	const auto found = Open.find(id);
	if (found == Open.end())
		return EFTR_UNKNOWN_ID;
	std::vector<irr::u8>& bytes = found->second.bytes;
	const std::size_t fileBytes = Limits.size(EL_DOWNLOAD_FILE_BYTES);
	// A chunk that would take the buffer past EL_DOWNLOAD_FILE_BYTES drops the whole transfer.
	if (!fitsWithin(bytes.size(), size, fileBytes))
	{
		forget(found);
		return EFTR_TOO_LARGE;
	}
	const std::size_t needed = bytes.size() + size;
	// Disk room is checked against the grown size at every append, so a file too large for the
	// disk fails before finish.
	if (!fitsOnDisk(found->second, needed, 0))
	{
		forget(found);
		return EFTR_DISK_FULL;
	}
	if (needed > bytes.capacity())
	{
		// The vector grows by doubling as usual, but never past what the limits leave it, so its
		// whole allocation is counted and a file may still fill the room that is left exactly.
		const std::size_t room = std::min<std::size_t>(fileBytes, Held.room() + bytes.capacity());
		if (needed > room)
		{
			forget(found);
			return EFTR_ALL_TOO_LARGE;
		}
		const std::size_t before = bytes.capacity();
		// For example, with capacity 1000, needed 1200 and room 1500, the reserve asks for 2000,
		// which is clipped to 1500. Only the capacity actually gained is taken from Held.
		bytes.reserve(std::min(std::max(needed, 2 * before), room));
		Held.take(bytes.capacity() - before);
	}
	bytes.insert(bytes.end(), data, data + size);
	return EFTR_OK;
}

EFileTransferResult CFileTransfers::finish(irr::u16 id, irr::io::IFileSystem* fileSystem)
{
	write(~std::size_t(0));
	const auto found = Open.find(id);
	if (found == Open.end())
		return EFTR_UNKNOWN_ID;
	// Taken out of the map before the checks, so each failure below only has to give back the held
	// bytes.
	STransfer transfer = std::move(found->second);
	Open.erase(found);
	const std::size_t held = heldBy(transfer);

	// Another transfer may have written the same path since the start.
	transfer.replacedBytes = fileOnDisk(transfer.path);
	const std::size_t folders = missingFolders(transfer.path, transfer.folderLength);
	EFileTransferResult result = EFTR_OK;
	irr::io::IWriteFile* file = nullptr;
	if (!fitsOnDisk(transfer, transfer.bytes.size(), folders))
		result = EFTR_DISK_FULL;
	else if (!fileSystem || !makeSubfolders(transfer.path.substr(0, transfer.folderLength), transfer.path))
		result = EFTR_WRITE_FAILED;
	else
	{
		// Charged before the file opens: the replaced file's blocks come off, and the new size
		// plus one block for each missing folder go on.
		DiskBytes = DiskBytes - std::min(DiskBytes, transfer.replacedBytes) + diskBlocks(transfer.bytes.size()) +
			folders * diskBlocks(0);
		// Written under the part name and renamed only when complete, so a half-written file never
		// stands under the real name.
		file = fileSystem->createAndWriteFile(partPath(transfer.path).c_str(), false);
		if (!file)
			result = EFTR_WRITE_FAILED;
	}
	if (!file)
	{
		Held.give(held);
		return result;
	}
	// Its bytes stay counted against the limits until they are written.
	Writing.transfer = std::move(transfer);
	Writing.written = 0;
	Writing.heldBytes = held;
	Writing.file = file;
	// An empty file has nothing to wait for, so it is ended and renamed at once.
	return Writing.transfer.bytes.empty() ? write(0) : EFTR_OK;
}

EFileTransferResult CFileTransfers::write(std::size_t bytes)
{
	if (!Writing.file)
		return EFTR_OK;
	const std::vector<irr::u8>& data = Writing.transfer.bytes;
	// The file system takes at most 2 GiB a call.
	const std::size_t piece = std::min({bytes, data.size() - Writing.written, std::size_t(1) << 30});
	if (piece != 0)
	{
		const irr::s32 written = Writing.file->write(data.data() + Writing.written, static_cast<irr::u32>(piece));
		// A failed or short write removes the part file and ends the transfer.
		if (written < 0 || static_cast<std::size_t>(written) != piece)
		{
			endWriting(false);
			return EFTR_WRITE_FAILED;
		}
		Writing.written += piece;
	}
	if (Writing.written == data.size() && !endWriting(true))
		return EFTR_WRITE_FAILED;
	return EFTR_OK;
}

std::size_t CFileTransfers::getBytesToWrite() const
{
	return Writing.file ? Writing.transfer.bytes.size() - Writing.written : 0;
}

std::string CFileTransfers::partPath(const std::string& path)
{
	return path + partSuffix;
}

bool CFileTransfers::endWriting(bool keep)
{
	// Irrlicht's file closes when its last reference goes.
	Writing.file->drop();
	const fs::path part = fs::u8path(partPath(Writing.transfer.path));
	std::error_code error;
	if (keep)
		fs::rename(part, fs::u8path(Writing.transfer.path), error);
	// The part file is removed when the download is dropped or the rename fails, so neither case
	// leaves one behind.
	if (!keep || error)
	{
		std::error_code ignored;
		fs::remove(part, ignored);
	}
	// The held bytes are returned only here, once the data is on disk or has been discarded.
	Held.give(Writing.heldBytes);
	Writing = SWriting();
	return keep && !error;
}

void CFileTransfers::abandonWriting()
{
	if (Writing.file)
		endWriting(false);
}

bool CFileTransfers::fitsOnDisk(const STransfer& transfer, std::size_t bytes, std::size_t folders) const
{
	// The replaced file's blocks are subtracted with a floor of 0, so the difference cannot wrap
	// below zero.
	const std::size_t rest = DiskBytes - std::min(DiskBytes, transfer.replacedBytes);
	const std::size_t adding = diskBlocks(bytes) + folders * diskBlocks(0);
	return fitsWithin(rest, adding, Limits[EL_DOWNLOADS_DISK_BYTES]);
}

std::string CFileTransfers::getPath(irr::u16 id) const
{
	const auto found = Open.find(id);
	return found == Open.end() ? std::string() : found->second.path;
}

} // namespace orv
