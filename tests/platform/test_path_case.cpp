/*
 * Checks that findPathIgnoringCase matches each component of a path against what is on disk
 * regardless of case. On success it writes the on-disk spelling and keeps "." and a trailing slash
 * as asked. On failure, from a missing component, a path through a file or an empty path, it
 * leaves its output as it was. Relative paths start at the current directory and come back
 * relative, and pathExists matches case exactly.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/PathCase.h"

TEST(PathCase, FindsTheSpellingOnDiskComponentByComponent)
{
	orv::test::CTempFolder folder;
	folder.write("Levels/Town/Map.TXT", "x");
	folder.write("levels2/a.txt", "x");
	// A folder with nothing in it, so the "empty" case finds a directory as the last component.
	std::filesystem::create_directories(folder.path() + "Empty");

	struct Case
	{
		std::string asked;
		bool found;
		std::string expected; // below the folder
	};
	const Case cases[] = {
		{"Levels/Town/Map.TXT", true, "Levels/Town/Map.TXT"},
		{"levels/town/map.txt", true, "Levels/Town/Map.TXT"},
		{"LEVELS/TOWN/MAP.txt", true, "Levels/Town/Map.TXT"},
		{"levels/./town/map.txt", true, "Levels/./Town/Map.TXT"},
		{"levels/town/", true, "Levels/Town/"},
		{"empty", true, "Empty"},
		{"levels/town/map.txt/x", false, ""},
		{"levels/village/map.txt", false, ""},
		{"levels/town/map.tx", false, ""},
	};
	for (const Case& c : cases)
	{
		// Preset so each failed lookup can be seen to leave the output untouched.
		std::string found = "untouched";
		EXPECT_EQ(orv::platform::findPathIgnoringCase(folder.path() + c.asked, found), c.found) << c.asked;
		EXPECT_EQ(found, c.found ? folder.path() + c.expected : "untouched") << c.asked;
	}
	std::string found;
	EXPECT_FALSE(orv::platform::findPathIgnoringCase("", found));
}

TEST(PathCase, RelativePathsStartAtTheCurrentDirectory)
{
	orv::test::CTempFolder folder;
	folder.write("Sub/File.png", "x");
	const std::filesystem::path previous = std::filesystem::current_path();
	// The working directory is shared by the whole process, so it is put back at the end.
	std::filesystem::current_path(folder.path());
	std::string found;
	EXPECT_TRUE(orv::platform::findPathIgnoringCase("sub/file.PNG", found));
	EXPECT_EQ(found, "Sub/File.png");
	EXPECT_TRUE(orv::platform::pathExists("Sub/File.png"));
	// The exact spelling exists, but the lowercase one that findPathIgnoringCase resolved above
	// does not.
	EXPECT_FALSE(orv::platform::pathExists("sub/file.png"));
	std::filesystem::current_path(previous);
}

// A settled folder's listing is kept for the misses that follow; a file
// made in it since is still found, whatever the clock's grain.
TEST(PathCase, AFileMadeAfterAMissIsFound)
{
	orv::test::CTempFolder folder;
	folder.write("Pictures/Old.PNG", "x");
	const std::string pictures = folder.path() + "Pictures";
	// An hour back makes the folder settled; writing New.PNG later moves its time to now, a
	// difference no clock grain hides.
	std::filesystem::last_write_time(pictures, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
	std::string found;
	EXPECT_FALSE(orv::platform::findPathIgnoringCase(pictures + "/none.png", found));
	EXPECT_TRUE(orv::platform::findPathIgnoringCase(pictures + "/old.png", found));
	EXPECT_EQ(found, pictures + "/Old.PNG");
	folder.write("Pictures/New.PNG", "x");
	EXPECT_TRUE(orv::platform::findPathIgnoringCase(pictures + "/new.png", found));
	EXPECT_EQ(found, pictures + "/New.PNG");
}
