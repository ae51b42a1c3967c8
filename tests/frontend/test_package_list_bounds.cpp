// The package list's bounds as the client meets them at start: the count of
// packages, the size of one description, and what the whole list reads and
// holds. Each case starts the real engine with the bound set low, on a
// package folder just within or just past it; what is past is left off the
// list with one line for its kind, and a listed package still plays.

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

} // namespace
