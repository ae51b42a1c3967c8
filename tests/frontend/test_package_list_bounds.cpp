// The package list's bounds as the client meets them at start: the count of
// packages, the size of one description, and what the whole list reads and
// holds. Each case starts the real engine with the bound set low, on a
// package folder just within or just past it; what is past is left off the
// list with one line for its kind, and a listed package still plays.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "base/Log.h"
#include "base/Refusal.h"
#include "engine/CGameEngine.h"
#include "support/CRecordingLogger.h"
#include "support/TestZip.h"
#include "support/login_screen.h"

namespace {

using namespace orv;

const std::string HEAD = "<orvpackage version=\"1\"><package name=\"";
const std::string TAIL = "\" version=\"1\"/></orvpackage>";

// A description of exactly `bytes` bytes (at least its markup), padded
// after its root element.
std::string description(const std::string& name, std::size_t bytes = 0)
{
	std::string text = HEAD + name + TAIL;
	if (bytes > text.size())
		text.append(bytes - text.size(), ' ');
	return text;
}

// What the list counts for a folder package holding only its description.
irr::u64 folderWeight(const std::string& name, std::size_t bytes = 0)
{
	return listedArchiveBytes(1, std::string("package.xml").size()) + description(name, bytes).size();
}

// A zip package with `entries` files besides its description.
std::pair<std::string, std::string> zipPackage(const std::string& name, int entries, std::size_t bytes = 0)
{
	std::vector<std::pair<std::string, std::string>> files = {{"package.xml", description(name, bytes)}};
	for (int i = 0; i < entries; ++i)
		files.push_back({"file" + std::to_string(i) + ".txt", "x"});
	return {"package/" + name + ".zip", test::makeZip(files)};
}

irr::u64 zipWeight(const std::string& name, int entries, std::size_t bytes = 0)
{
	irr::u64 nameBytes = std::string("package.xml").size();
	for (int i = 0; i < entries; ++i)
		nameBytes += ("file" + std::to_string(i) + ".txt").size();
	return listedArchiveBytes(1 + entries, nameBytes) + description(name, bytes).size();
}

std::pair<std::string, std::string> folderPackage(const std::string& name, std::size_t bytes = 0)
{
	return {"package/" + name + "/package.xml", description(name, bytes)};
}

const irr::u64 DESCRIPTION_BYTES = 200;
// Two folder packages and a zip of ten entries, as the list reads and holds them.
const irr::u64 THREE_PACKAGES = folderWeight("A") + folderWeight("B") + zipWeight("c", 10);

class PackageListBoundsTest : public test::LoginScreenTest
{
protected:
	void SetUp() override { setLogger(&logger); }
	void TearDown() override
	{
		sandbox.reset();
		setLogger(nullptr);
	}

	size_t unlistedLines() const
	{
		size_t count = 0;
		for (const test::SLoggedLine& line : logger.lines)
			count += line.hint.find("not listed") != std::string::npos;
		return count;
	}

	std::vector<std::string> items()
	{
		std::vector<std::string> names;
		for (irr::u32 i = 0; i < screen().PackageList->getItemCount(); ++i)
			names.push_back(irr::core::ustring16(screen().PackageList->getListItem(i)).toUTF8_std());
		return names;
	}

	test::CRecordingLogger logger;
};

TEST_F(PackageListBoundsTest, PackagesPastABoundAreNotListedAndTheOthersPlay)
{
	struct Case
	{
		const char* name;
		ELimit bound;
		irr::u64 value;
		std::vector<std::pair<std::string, std::string>> packages;
		std::vector<std::string> listed;
		size_t lines;
	} cases[] = {
		{"count: at it", EL_PACKAGES, 3, {folderPackage("A"), folderPackage("B"), zipPackage("c", 1)}, {"A", "B", "c"},
			0},
		{"count: past it, the rest unread", EL_PACKAGES, 2,
			{folderPackage("A"), folderPackage("B"), zipPackage("c", 1), zipPackage("d", 1)}, {"A", "B"}, 1},
		{"count: a refused package counts too", EL_PACKAGES, 3,
			{folderPackage("A"), folderPackage("B"), {"package/c.zip", "not a zip"}, zipPackage("d", 1)}, {"A", "B"},
			1},
		{"description: at it", EL_PACKAGE_DESCRIPTION_BYTES, DESCRIPTION_BYTES,
			{folderPackage("A", DESCRIPTION_BYTES), zipPackage("b", 1, DESCRIPTION_BYTES)}, {"A", "b"}, 0},
		{"description: past it, in a folder and in zips", EL_PACKAGE_DESCRIPTION_BYTES, DESCRIPTION_BYTES,
			{folderPackage("A", DESCRIPTION_BYTES + 1), folderPackage("B"), zipPackage("c", 1, DESCRIPTION_BYTES + 1),
				zipPackage("d", 1, DESCRIPTION_BYTES + 1)},
			{"B"}, 1},
		{"list: at it", EL_PACKAGE_LIST_BYTES, THREE_PACKAGES,
			{folderPackage("A"), folderPackage("B"), zipPackage("c", 10)}, {"A", "B", "c"}, 0},
		{"list: past it by a description, the rest unread", EL_PACKAGE_LIST_BYTES, THREE_PACKAGES - 1,
			{folderPackage("A"), folderPackage("B"), zipPackage("c", 10), zipPackage("d", 0)}, {"A", "B"}, 1},
		{"list: past it by a zip's list, before it is made", EL_PACKAGE_LIST_BYTES,
			folderWeight("A") + folderWeight("B") + zipWeight("c", 10) - description("c").size() - 1,
			{folderPackage("A"), folderPackage("B"), zipPackage("c", 10), zipPackage("d", 0)}, {"A", "B"}, 1},
		{"list: past it by a folder", EL_PACKAGE_LIST_BYTES, folderWeight("A") + folderWeight("B", 100) - 1,
			{folderPackage("A"), folderPackage("B", 100), zipPackage("c", 0)}, {"A"}, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		test::SandboxFiles files = test::loginScreenFiles();
		for (auto it = files.begin(); it != files.end();)
			it = it->first.rfind("package/", 0) == 0 ? files.erase(it) : std::next(it);
		for (const auto& package : c.packages)
			files[package.first] = package.second;
		logger.lines.clear();
		forgetRefusals();
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox(files, {}, SClientLimits().set(c.bound, c.value)));
		ASSERT_TRUE(sandbox->started());

		EXPECT_EQ(items(), c.listed);
		EXPECT_EQ(unlistedLines(), c.lines);

		select(screen().PackageList, static_cast<irr::s32>(c.listed.size()) - 1);
		click(screen().PlayButton);
		EXPECT_TRUE(engine().isGameRunning());
		EXPECT_TRUE(device()->getFileSystem()->existFile("package.xml"));
	}
}

// Which entries are read past the folder's bound is the system's order, not
// the list's: the cases count what is listed, which is in the list's order
// and plays.
TEST_F(PackageListBoundsTest, EntriesOfTheFolderPastItsBoundAreNotRead)
{
	struct Case
	{
		const char* name;
		irr::u64 bound;
		int packages; // zips and folders in turn
		int otherFiles;
		size_t fewest; // listed
		size_t most;
		size_t lines;
	} cases[] = {
		{"at it, packages only", 4, 4, 0, 4, 4, 0},
		{"at it, with other files", 6, 4, 2, 4, 4, 0},
		{"past it, packages only", 3, 4, 0, 3, 3, 1},
		{"past it, with other files", 2, 2, 2, 0, 2, 1},
	};
	// Folder packages have the odd letters.
	const auto isFolder = [](const std::string& name) { return (name[0] - 'a') % 2 == 1; };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		test::SandboxFiles files = test::loginScreenFiles();
		for (auto it = files.begin(); it != files.end();)
			it = it->first.rfind("package/", 0) == 0 ? files.erase(it) : std::next(it);
		for (int i = 0; i < c.packages; ++i)
		{
			const std::string name(1, static_cast<char>('a' + i));
			files.insert(isFolder(name) ? folderPackage(name) : zipPackage(name, 1));
		}
		for (int i = 0; i < c.otherFiles; ++i)
			files["package/note" + std::to_string(i) + ".txt"] = "not a package";
		logger.lines.clear();
		forgetRefusals();
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox(files, {}, SClientLimits().set(EL_PACKAGE_FOLDER_ENTRIES, c.bound)));
		ASSERT_TRUE(sandbox->started());

		const std::vector<std::string> listed = items();
		EXPECT_GE(listed.size(), c.fewest);
		EXPECT_LE(listed.size(), c.most);
		// Folders first, then files, each by name.
		std::vector<std::string> ordered = listed;
		std::sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
			return isFolder(a) != isFolder(b) ? isFolder(a) : a < b;
		});
		EXPECT_EQ(listed, ordered);
		EXPECT_EQ(unlistedLines(), c.lines);
		if (listed.empty())
			continue;
		select(screen().PackageList, static_cast<irr::s32>(listed.size()) - 1);
		click(screen().PlayButton);
		EXPECT_TRUE(engine().isGameRunning());
	}
}

// Files of the process open on a zip archive now.
int openZipFiles()
{
	int count = 0;
	for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd"))
	{
		std::error_code error;
		const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
		count += !error && target.size() > 4 && target.compare(target.size() - 4, 4, ".zip") == 0;
	}
	return count;
}

// The list holds every zip it lists, each with its file closed: a thousand
// open files would pass what a process may open by default. The played
// package's file is opened again, and one that changed since it was listed
// is not read.
TEST_F(PackageListBoundsTest, ListedZipsHoldNoFileOpenAndThePlayedOneIsReadAgain)
{
	const int zips = 64;
	struct Case
	{
		const char* name;
		bool changedBeforePlay;
		int openAfterPlay;
		bool descriptionFound;
		size_t changedLines;
	} cases[] = {
		{"as listed", false, 1, true, 0},
		{"changed since it was listed", true, 0, false, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		test::SandboxFiles files = test::loginScreenFiles();
		for (auto it = files.begin(); it != files.end();)
			it = it->first.rfind("package/", 0) == 0 ? files.erase(it) : std::next(it);
		for (int i = 0; i < zips; ++i)
			files.insert(zipPackage("z" + std::to_string(100 + i), 1));
		logger.lines.clear();
		forgetRefusals();
		sandbox.reset();
		sandbox.reset(new test::CEngineSandbox(files));
		ASSERT_TRUE(sandbox->started());
		ASSERT_EQ(items().size(), static_cast<size_t>(zips));
		EXPECT_EQ(openZipFiles(), 0);

		if (c.changedBeforePlay)
			sandbox->folder().write(zipPackage("z100", 3).first, zipPackage("z100", 3).second);
		select(screen().PackageList, 0);
		EXPECT_EQ(openZipFiles(), 0) << "the logo's read closes the file again";
		click(screen().PlayButton);
		EXPECT_TRUE(engine().isGameRunning());
		irr::io::IReadFile* description = device()->getFileSystem()->createAndOpenFile("package.xml");
		EXPECT_EQ(description != nullptr, c.descriptionFound);
		if (description)
			description->drop();
		EXPECT_EQ(openZipFiles(), c.openAfterPlay);
		size_t changed = 0;
		for (const test::SLoggedLine& line : logger.lines)
			changed += line.hint.find("went or changed since it was listed") != std::string::npos;
		EXPECT_EQ(changed, c.changedLines);
	}
}

} // namespace
