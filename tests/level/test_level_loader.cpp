// XML levels read by the engine: every element kind, includes, refused
// shapes and sizes, versions, and files cut short at every byte.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/BlockingTiles.h"
#include "scene/C2DImageSceneNode.h"
#include "scene/CAnimatedSpriteSceneNode.h"
#include "level_fixture.h"
#include "script/SScriptBinding.h"
#include "world/CObjectClass.h"
#include "world/CPhysicsManager.h"
#include "world/CTiledSceneObject.h"
#include "world/EngineAttributes.h"

namespace orv {
namespace {

using irr::core::ustring16;
using test::LevelTest;

// Wraps the given object elements in an XML declaration, a version 1 orvlevel root and one
// sceneobjects element, so a case writes only its objects; tests that need includes or other roots
// build their text by hand.
std::string level(const std::string& objects)
{
	return "<?xml version=\"1.0\"?>\n<orvlevel version=\"1\">\n<sceneobjects>\n" + objects +
		"</sceneobjects>\n</orvlevel>\n";
}

// Four objects in file order, so they get ids 1 to 4: a static crate using each property,
// attribute, script and shape element plus one unknown shape, a tiled map, an empty animated
// element, and a plain crate with a tileset it ignores and a script file. The crate declares hp
// twice, int then float.
const std::string FULL_LEVEL = level(
	"<object type=\"static\" class=\"crate\">\n"
	"  <property name=\"x\" type=\"float\" value=\"32\"/>\n"
	"  <property name=\"y\" value=\"48\"/>\n"
	"  <property name=\"z\" type=\"int\" value=\"-3\"/>\n"
	"  <property name=\"image\" value=\"crate.png\"/>\n"
	"  <property name=\"rotation\" type=\"float\" value=\"90\"/>\n"
	"  <property name=\"direction\" type=\"byte\" value=\"2\"/>\n"
	"  <attribute name=\"hp\" type=\"int\" value=\"7\"/>\n"
	"  <attribute name=\"tag\" value=\"wood\"/>\n"
	"  <attribute name=\"hp\" type=\"float\" value=\"2.5\"/>\n"
	"  <attribute name=\"odd\" type=\"byte\" value=\"9\"/>\n"
	"  <script><![CDATA[\n int created = 0;\n void Created(SceneObject@+ self) { created += 1; }\n]]></script>\n"
	"  <collision type=\"dynamic\">\n"
	"    <circle radius=\"0.5\" center=\"1,0\"/>\n"
	"    <box radius=\"2 1\" center=\"0 1\" angle=\"0.5\"/>\n"
	"    <polygon><vertex value=\"0,0\"/><vertex value=\"1,0\"/><vertex value=\"0,1\"/></polygon>\n"
	"    <edge v1=\"0,0\" v2=\"1,0\"/>\n"
	"    <unknown/>\n"
	"  </collision>\n"
	"</object>\n"
	"<object type=\"tiled\" class=\"map\">\n"
	"  <tileset tile_w=\"16\" tile_h=\"8\" file=\"tiles.png\"/>\n"
	"  <tiledata width=\"3\" height=\"2\">AAAQ IA\n  // Ba\tAA</tiledata>\n"
	"  <collision type=\"kinematic\"><edge v0=\"-1,0\" v1=\"0,0\" v2=\"1,0\" v3=\"2,0\"/></collision>\n"
	"</object>\n"
	"<object type=\"animated\"/>\n"
	"<object class=\"crate\"><tileset tile_w=\"4\" tile_h=\"4\"/><script file=\"Scripts\\Crate.AS\"/>\n"
	"  <script>void Created(SceneObject@+ self) {}</script></object>\n");

TEST_F(LevelTest, EveryElementKindObjectByObject)
{
	// The level spells the script path Scripts\\Crate.AS, while only this lower-case,
	// forward-slash file is on disk.
	write("level.xml", FULL_LEVEL);
	write("scripts/crate.as", "int created = 10;\nvoid Created(SceneObject@+ self) { created += 1; }\n");
	// A class that exists is used as it is: the callback would give it a fresh module.
	CObjectClass* crateClass = objects().getObjectClass(engine().getScriptManager(), "crate");
	crateClass->getModule()->load("int mark = 5;", "main");
	load("level.xml");
	// mark can only still be found if the level left crateClass's module as it was; an index below
	// zero would mean the module had been built anew.
	EXPECT_GE(crateClass->getModule()->getEngineModule()->GetGlobalVarIndexByName("mark"), 0);

	// Every object element makes one object, the empty animated one included.
	ASSERT_EQ(objectCount(), 4u);
	// The crate: properties, class attributes, its own script, four shapes.
	CSceneObject* crate = object(1);
	ASSERT_NE(crate, nullptr);
	EXPECT_EQ(crate->getType(), ESOT_STATIC);
	EXPECT_TRUE(hasNode(crate));
	EXPECT_TRUE(joined(crate));
	// x is typed float and keeps that type; y has no type, so it stays the text 48; z is typed int
	// and reads back as -3.
	EXPECT_EQ(crate->getEngineAttribute(EP_X)->type, EAT_FLOAT);
	EXPECT_EQ(crate->getEngineAttribute(EP_X)->getFloat(), 32.0f);
	EXPECT_EQ(crate->getEngineAttribute(EP_Y)->type, EAT_STRING);
	EXPECT_EQ(crate->getEngineAttribute(EP_Y)->getString(), ustring16("48"));
	EXPECT_EQ(crate->getEngineAttribute(EP_Z)->type, EAT_INT);
	EXPECT_EQ(crate->getEngineAttribute(EP_Z)->getInt(), -3);
	EXPECT_EQ(crate->getEngineAttribute(EP_IMAGE)->getString(), ustring16("crate.png"));
	EXPECT_EQ(crate->getEngineAttribute(EP_ROTATION)->getFloat(), 0.0f);
	// The byte type is not stored as text, and the property is flagged changed whether or not its
	// type text is one the loader knows.
	EXPECT_NE(crate->getEngineAttribute(EP_DIRECTION)->type, EAT_STRING);
	EXPECT_TRUE(crate->isEngineAttributeChanged(EP_DIRECTION)); // marked whatever its type text
	// hp is declared twice, yet one entry is found, holding the later float declaration: a
	// repeated name replaces the earlier value and type.
	const SAttribute* hp = crate->getClassAttributes().findByName("hp");
	ASSERT_NE(hp, nullptr);
	EXPECT_EQ(hp->type, EAT_FLOAT);
	EXPECT_EQ(hp->getFloat(), 2.5f);
	ASSERT_NE(crate->getClassAttributes().findByName("tag"), nullptr);
	EXPECT_EQ(crate->getClassAttributes().findByName("tag")->getString(), ustring16("wood"));
	EXPECT_EQ(crate->getClassAttributes().findByName("odd")->type, EAT_UINT);
	EXPECT_EQ(crate->getClassAttributes().findByName("odd")->getUInt(), 0u);
	// tag came after the first hp; its id being exactly one past hp's shows the redeclared hp kept
	// its first id rather than taking a new one after tag.
	EXPECT_EQ(crate->getClassAttributes().findByName("tag")->id, hp->id + 1);
	// The inline script starts created at 0 and Created adds one, so 1 means Created ran exactly
	// once for this object.
	EXPECT_EQ(global(crate, "created"), 1);
	ASSERT_NE(crate->getBody(), nullptr);
	// The collision element's own type decides the body, here dynamic, not the object's static
	// type.
	EXPECT_EQ(crate->getBody()->GetType(), b2_dynamicBody);
	// Pixels over the pixels per unit: the body stands where the attributes say.
	EXPECT_EQ(crate->getBody()->GetPosition(), b2Vec2(2.0f, 3.0f));
	// Five elements inside collision give four fixtures: the unknown one makes none. fixtures()
	// reverses Box2D's newest-first list, so index i is the i-th shape in the file.
	const auto crateShapes = fixtures(crate);
	ASSERT_EQ(crateShapes.size(), 4u);
	// Box2D keeps a box as a polygon shape, so the box and the triangle share e_polygon.
	const b2Shape::Type kinds[] = {b2Shape::e_circle, b2Shape::e_polygon, b2Shape::e_polygon, b2Shape::e_edge};
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(crateShapes[i]->GetType(), kinds[i]) << i;
		// No element sets these, so they are the loader's defaults: density 1, friction 0.2
		// compared as a float, restitution 0.
		EXPECT_EQ(crateShapes[i]->GetDensity(), 1.0f) << i;
		EXPECT_FLOAT_EQ(crateShapes[i]->GetFriction(), 0.2f) << i;
		EXPECT_EQ(crateShapes[i]->GetRestitution(), 0.0f) << i;
	}
	// The circle's center is written 1,0 and the box's 0 1: a comma and a space both separate a
	// pair.
	const auto* circle = static_cast<const b2CircleShape*>(crateShapes[0]->GetShape());
	EXPECT_EQ(circle->m_radius, 0.5f);
	EXPECT_EQ(circle->m_p, b2Vec2(1.0f, 0.0f));
	// radius holds half extents; the reference box is built with Box2D's own SetAsBox at offset
	// (0, 1) and angle 0.5 radians, so the vertices must match exactly.
	const auto* box = static_cast<const b2PolygonShape*>(crateShapes[1]->GetShape());
	b2PolygonShape expectedBox;
	expectedBox.SetAsBox(2.0f, 1.0f, b2Vec2(0.0f, 1.0f), 0.5f);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(box->m_vertices[i], expectedBox.m_vertices[i]) << i;
	// Three vertex elements give a polygon of three vertices.
	EXPECT_EQ(static_cast<const b2PolygonShape*>(crateShapes[2]->GetShape())->m_count, 3);
	// An edge given only v1 and v2 stays two-sided.
	EXPECT_FALSE(static_cast<const b2EdgeShape*>(crateShapes[3]->GetShape())->m_oneSided);

	// The tile map: tiles decoded row by row, a two-sided edge keeping its ghosts.
	ASSERT_EQ(object(2)->getType(), ESOT_TILED);
	auto* map = static_cast<CTiledSceneObject*>(object(2));
	// tileset gives the tile size and image name; tiledata gives 3 columns and 2 rows.
	EXPECT_EQ(map->getTileWidth(), 16u);
	EXPECT_EQ(map->getTileHeight(), 8u);
	EXPECT_EQ(map->getTileset(), ustring16("tiles.png"));
	EXPECT_EQ(map->getColumns(), 3u);
	EXPECT_EQ(map->getRows(), 2u);
	// Twelve bytes for six tiles, two a tile. The text holds spaces, a newline and a tab, yet
	// yields the same bytes as the unbroken text in TileDataOfAnotherLengthChangesNothing, so
	// whitespace inside tiledata is skipped.
	EXPECT_EQ(map->getTiles(), (std::vector<irr::u8>{0, 0, 0, 1, 16, 0, 127, 31, 10, 5, 0, 0}));
	// Kinematic comes from the map's own collision element.
	EXPECT_EQ(map->getBody()->GetType(), b2_kinematicBody);
	const auto mapShapes = fixtures(map);
	ASSERT_EQ(mapShapes.size(), 1u);
	const auto* edge = static_cast<const b2EdgeShape*>(mapShapes[0]->GetShape());
	EXPECT_FALSE(edge->m_oneSided);
	// The ghosts come through as written, in Box2D units: unlike the body's position, shape
	// coordinates are not divided by the pixels per unit.
	EXPECT_EQ(edge->m_vertex0, b2Vec2(-1.0f, 0.0f));
	EXPECT_EQ(edge->m_vertex3, b2Vec2(2.0f, 0.0f));

	// An empty element joins the scene too; without a class it is "blank",
	// while the empty class name is made and announced.
	EXPECT_EQ(object(3)->getType(), ESOT_ANIMATED);
	// An object with no elements at all still gets a scene node.
	EXPECT_TRUE(hasNode(object(3)));
	EXPECT_EQ(object(3)->getObjectClass()->getName(), ustring16("blank"));
	ASSERT_NE(objects().findObjectClass(""), nullptr);
	ASSERT_NE(objects().findObjectClass("map"), nullptr);
	// A class first met in the level gets a built module and a binding with a context, though the
	// map declares no script.
	EXPECT_NE(objects().findObjectClass("map")->getModule()->getEngineModule(), nullptr);
	EXPECT_NE(objects().findObjectClass("map")->getBinding()->getContext(), nullptr);

	// A plain object: tile elements ignored, the script file found whatever
	// its case and separators; a script as plain text loads nothing.
	EXPECT_EQ(object(4)->getType(), ESOT_DEFAULT);
	// scripts/crate.as starts created at 10 and Created adds one: 11 shows the file's code ran
	// with Created called once, and the inline element after it did not replace that code.
	EXPECT_EQ(global(object(4), "created"), 11);

	// The line names the type and class text as written: the animated object has no class
	// attribute, so its parentheses are empty though its class is blank, and the plain object has
	// no type text, hence two spaces.
	EXPECT_EQ(log.count("level: Loaded static object (crate) in "), 1u);
	EXPECT_EQ(log.count("level: Loaded animated object () in "), 1u);
	EXPECT_EQ(log.count("level: Loaded  object (crate) in "), 1u);
	EXPECT_EQ(log.count("level: Level level.xml loaded in "), 1u);
	// Only notices about one object carry this prefix; notices about an element, such as the
	// unknown shape, begin Level level.xml: instead.
	EXPECT_EQ(log.count("level: Level level.xml, object"), 0u) << "no warnings";

	// A second load continues the ids and announces no class again.
	load("level.xml");
	// Four more objects, numbered 5 to 8 in the same order.
	ASSERT_EQ(objectCount(), 8u);
	EXPECT_EQ(object(5)->getType(), ESOT_STATIC);
	EXPECT_EQ(object(8)->getType(), ESOT_DEFAULT);
	// The new crate's Created ran once while the first crate's count stayed at 1: each object
	// reads created from its own module, and the second load calls no Created on objects already
	// there.
	EXPECT_EQ(global(object(5), "created"), 1);
	EXPECT_EQ(global(crate, "created"), 1);
}

TEST_F(LevelTest, IncludesLoadInPlaceAndNeverInsideThemselves)
{
	// files are written before the load and the first of them is loaded; refusals counts log lines
	// that refuse a nested read.
	struct Case
	{
		const char* name;
		std::vector<std::pair<std::string, std::string>> files;
		std::vector<irr::u32> images; // EP_IMAGE of the objects made, in id order, as numbers
		size_t refusals;
	};
	// Includes stand beside the scene objects, not among them.
	const auto obj = [](int n) {
		return "<sceneobjects><object><property name=\"image\" value=\"" + std::to_string(n) +
			"\"/></object></sceneobjects>\n";
	};
	const auto level = [](const std::string& body) { return "<orvlevel version=\"1\">" + body + "</orvlevel>"; };
	const auto include = [](const std::string& file) { return "<include file=\"" + file + "\"/>\n"; };
	// c0 to c19, each holding its object and an include of the next; c20 is never written, so
	// reaching it would log a failed open.
	std::vector<std::pair<std::string, std::string>> chain;
	for (int i = 0; i < 20; ++i)
		chain.push_back(
			{"c" + std::to_string(i) + ".xml", level(obj(i) + include("c" + std::to_string(i + 1) + ".xml"))});
	// Self-inclusion is caught through ./A.XML as well, so names are compared without the leading
	// ./ and without case; each refused include logs one line. A missing or empty include name
	// refuses nothing and the objects around it load. The chain reads c0 to c15 and refuses c16
	// once.
	const Case cases[] = {
		{"an include in the middle", {{"a.xml", level(obj(1) + include("b.xml") + obj(3))}, {"b.xml", level(obj(2))}},
			{1, 2, 3}, 0},
		{"a level that includes itself", {{"a.xml", level(obj(1) + include("a.xml") + include("./A.XML") + obj(2))}},
			{1, 2}, 2},
		{"two levels that include each other",
			{{"a.xml", level(obj(1) + include("b.xml") + obj(3))}, {"b.xml", level(obj(2) + include("a.xml"))}},
			{1, 2, 3}, 1},
		{"a missing include", {{"a.xml", level(obj(1) + include("none.xml") + include("") + obj(2))}}, {1, 2}, 0},
		{"a chain deeper than sixteen", {chain.begin(), chain.end()},
			{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Objects and log lines are cleared so each case sees only what its own load made and
		// said.
		clearObjects();
		log.lines.clear();
		for (const auto& file : c.files)
			write(file.first, file.second);
		load(c.files[0].first);
		std::vector<irr::u32> images;
		// The test relies on getSceneObjects iterating in id order, which is the order the load
		// made them, and on getUInt giving the number of the untyped image text.
		for (const auto& entry : objects().getSceneObjects())
			images.push_back(static_cast<irr::u32>(entry.second->getEngineAttribute(EP_IMAGE)->getUInt()));
		EXPECT_EQ(images, c.images);
		// A line counts once whether it refuses a file already being read or one nested more than
		// sixteen deep.
		size_t refusals = 0;
		for (const std::string& line : log.lines)
			refusals += line.find("is already being read") != std::string::npos ||
				line.find("at most 16 inside one another") != std::string::npos;
		EXPECT_EQ(refusals, c.refusals);
	}
	// With c16 refused, nothing went on to c17; c20 never being opened confirms the chain stopped
	// there.
	EXPECT_EQ(log.count("level: Failed to open level for loading: c20.xml"), 0u);
}

TEST_F(LevelTest, OneLoadReadsABoundedNumberOfIncludesAndTheRestOfItsFile)
{
	const auto obj = [](int n) {
		return "<sceneobjects><object><property name=\"image\" value=\"" + std::to_string(n) +
			"\"/></object></sceneobjects>\n";
	};
	const auto level = [](const std::string& body) { return "<orvlevel version=\"1\">" + body + "</orvlevel>"; };
	const auto include = [](const std::string& file) { return "<include file=\"" + file + "\"/>\n"; };
	// Sixteen files, each including the next four times: 4^15 reads unbounded.
	for (int i = 0; i < 16; ++i)
	{
		// f15 includes nothing, and only f0 adds obj(99) after its includes, so the last object is
		// 99 only if f0's remaining text is read once the include bound is hit.
		std::string body = obj(i);
		for (int k = 0; k < 4 && i < 15; ++k)
			body += include("f" + std::to_string(i + 1) + ".xml");
		write("f" + std::to_string(i) + ".xml", level(body + (i == 0 ? obj(99) : "")));
	}
	// One file included three times side by side is no nesting: all three are read, and with 99
	// that makes the four objects expected below.
	write("repeats.xml", level(include("f15.xml") + include("f15.xml") + include("f15.xml") + obj(99)));
	struct Case
	{
		const char* file;
		size_t objects; // made by the load
		size_t warnings;
	};
	// One warning stands for all the includes refused past the bound, however many there are.
	const Case cases[] = {
		// The first file, every included one up to the bound, and the first file's last object.
		{"f0.xml", 1 + limitOf(EL_LEVEL_INCLUDES) + 1, 1},
		{"repeats.xml", 4, 0},
		// The count starts again with every load.
		{"f0.xml", 1 + limitOf(EL_LEVEL_INCLUDES) + 1, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.file);
		clearObjects();
		log.lines.clear();
		load(c.file);
		ASSERT_EQ(objectCount(), c.objects);
		// rbegin is the highest id, so this checks the file's last object, 99, was still made
		// after the includes stopped.
		EXPECT_EQ(objects().getSceneObjects().rbegin()->second->getEngineAttribute(EP_IMAGE)->getUInt(), 99u);
		size_t warnings = 0;
		for (const std::string& line : log.lines)
			warnings += line.find("others inside it") != std::string::npos;
		EXPECT_EQ(warnings, c.warnings);
	}
}

// Well-packed files read again and again: what one load reads is bounded in
// bytes as well, the files past the bound refused with one warning, and the
// next load reads again.
TEST_F(LevelTest, OneLoadReadsABoundedNumberOfBytes)
{
	const std::string object = "<sceneobjects><object><property name=\"image\" value=\"7\"/></object></sceneobjects>";
	// A comment is the cheapest text to read.
	const size_t padding = limitOf(EL_LEVEL_BYTES_PER_LOAD) * 3 / 8;
	// Each big.xml is three eighths of the byte bound: two reads take six eighths, and a third
	// would reach nine eighths, so the third and fourth are refused under one warning and two
	// objects are made.
	write("big.xml", "<orvlevel version=\"1\"><!--" + std::string(padding, ' ') + "-->" + object + "</orvlevel>");
	write("top.xml",
		"<orvlevel version=\"1\"><include file=\"big.xml\"/><include file=\"big.xml\"/>"
		"<include file=\"big.xml\"/><include file=\"big.xml\"/></orvlevel>");
	// The second round reads the same files again, which shows the byte count belongs to one load
	// and is not carried into the next.
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE(round);
		clearObjects();
		log.lines.clear();
		load("top.xml");
		EXPECT_EQ(objectCount(), 2u);
		EXPECT_EQ(log.count("level: Level big.xml is not read: one level reads at most 64 MiB of level files, those "
							"inside it and the files its objects name included."),
			1u);
	}
}

// An object may name one file again and again: what its elements read
// counts against the load's bytes too, a small file at what opening it costs.
TEST_F(LevelTest, FilesAnObjectNamesCountAgainstTheLoadsBytes)
{
	// Three eighths of the byte bound in spaces: two reads fit and the third would pass the bound.
	write("big.txt", std::string(limitOf(EL_LEVEL_BYTES_PER_LOAD) * 3 / 8, ' '));
	write("small.txt", "// a line");
	// names is how many elements name the file. For small.txt, each open is charged at least
	// EL_LOAD_FILE_OPEN_BYTES, so bound divided by that cost opens fit and one more passes the
	// bound although the file holds nine bytes.
	struct Case
	{
		const char* element;
		const char* file;
		irr::u64 names;
	} const cases[] = {
		{"script", "big.txt", 4},
		{"tiledata", "big.txt", 4},
		{"script", "small.txt", limitOf(EL_LEVEL_BYTES_PER_LOAD) / limitOf(EL_LOAD_FILE_OPEN_BYTES) + 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.element) + " " + c.file);
		clearObjects();
		log.lines.clear();
		// A tiled object, so both script and tiledata elements are read; every element names the
		// same file again.
		std::string level = "<orvlevel version=\"1\"><sceneobjects><object type=\"tiled\">";
		for (irr::u64 i = 0; i < c.names; ++i)
			level += "<" + std::string(c.element) + " file=\"" + c.file + "\"/>";
		write("names.xml", level + "</object></sceneobjects></orvlevel>");
		load("names.xml");
		// The object is still made, and a single warning names the file however many of its reads
		// were refused.
		EXPECT_EQ(objectCount(), 1u);
		EXPECT_EQ(log.count("level: The file " + std::string(c.file) +
					  " is not read: one level reads at most 64 MiB of level files, those inside it and the files "
					  "its objects name included."),
			1u);
	}
}

// A missing file is looked for once a load, whose search walks the disk;
// the load's bytes stay for the files that are there.
TEST_F(LevelTest, AMissingFileAnObjectNamesIsLookedForOnce)
{
	write("small.txt", "// a line");
	std::string level = "<orvlevel version=\"1\"><sceneobjects><object type=\"tiled\">";
	// The loop runs bound divided by open cost, plus one, times: more opens than the budget holds
	// if each missing file were charged. The tiledata after them still reads small.txt, and no
	// line beginning The file appears.
	for (irr::u64 i = 0; i <= limitOf(EL_LEVEL_BYTES_PER_LOAD) / limitOf(EL_LOAD_FILE_OPEN_BYTES); ++i)
		level += "<script file=\"none.txt\"/>";
	write("missing.xml", level + "<tiledata file=\"small.txt\"/></object></sceneobjects></orvlevel>");
	load("missing.xml");
	EXPECT_EQ(objectCount(), 1u);
	EXPECT_EQ(log.count("level: The file"), 0u);
}

TEST_F(LevelTest, BadShapesAreSkippedWithAWarning)
{
	struct Case
	{
		const char* shape;
		bool made;
	};
	// Refused: a radius of zero or below, any number past float range (1e39 is above the largest
	// float), a polygon with under three vertices, collinear or repeated points, or nine vertices,
	// more than Box2D's default eight, and a zero-length edge. A bad ghost refuses the edge only
	// when v0 and v3 are both given.
	const Case cases[] = {
		{"<circle radius=\"0\"/>", false},
		{"<circle radius=\"-1\" center=\"0 0\"/>", false},
		{"<circle radius=\"1e39\"/>", false},
		{"<circle radius=\"1\" center=\"1e39 0\"/>", false},
		{"<circle radius=\"0.25\" center=\"1 1\"/>", true},
		{"<box radius=\"0\"/>", false},
		{"<box radius=\"1 -1\"/>", false},
		{"<box radius=\"1e39\"/>", false},
		{"<box radius=\"1\" angle=\"1e39\"/>", false},
		{"<box radius=\"1\"/>", true},
		{"<polygon/>", false},
		{"<polygon></polygon>", false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"1 0\"/></polygon>", false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"1 0\"/><vertex value=\"2 0\"/></polygon>", false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"0 0\"/><vertex value=\"0 0.001\"/></polygon>", false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"1 0\"/><vertex value=\"1e39 1\"/></polygon>", false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"1 0\"/><vertex value=\"1 1\"/><vertex value=\"0 1\"/>"
		 "<vertex value=\"-1 1\"/><vertex value=\"-1 0\"/><vertex value=\"-2 0\"/><vertex value=\"-2 -1\"/>"
		 "<vertex value=\"0 -1\"/></polygon>",
			false},
		{"<polygon><vertex value=\"0 0\"/><vertex value=\"1 0\"/><vertex value=\"0 1\"/></polygon>", true},
		{"<edge v1=\"1 1\" v2=\"1 1\"/>", false},
		{"<edge v1=\"0 0\" v2=\"1e39 0\"/>", false},
		{"<edge v0=\"1e39 0\" v1=\"0 0\" v2=\"1 0\" v3=\"2 0\"/>", false},
		{"<edge v0=\"1e39 0\" v1=\"0 0\" v2=\"1 0\"/>", true}, // a lone ghost is not kept
		{"<edge v1=\"0 0\" v2=\"1 0\"/>", true},
	};
	// All shapes go into one collision element; made counts the cases expected to give a fixture.
	std::string shapes;
	size_t made = 0;
	for (const Case& c : cases)
	{
		shapes += std::string("    ") + c.shape + "\n";
		made += c.made;
	}
	// The property after collision and the second, empty object check that a self-closing or
	// refused shape does not swallow what follows it.
	write("shapes.xml",
		level("<object><collision type=\"dynamic\">\n" + shapes +
			"</collision>\n<property name=\"x\" value=\"5\"/>"
			"</object>\n<object/>\n"));
	load("shapes.xml");

	ASSERT_EQ(objectCount(), 2u) << "the empty polygon took the elements after it";
	EXPECT_TRUE(joined(object(1)));
	// x, set after all the shapes, still reads as the text 5.
	EXPECT_EQ(object(1)->getEngineAttribute(EP_X)->getString(), ustring16("5"));
	EXPECT_EQ(fixtures(object(1)).size(), made);
	// One warning per refused shape, each naming object 1; a refused shape leaves the rest of the
	// collision element in place.
	EXPECT_EQ(log.count("level: Level shapes.xml, object (1): "), sizeof(cases) / sizeof(cases[0]) - made);
	// The body is dynamic, so every kept shape has density 1.
	for (const b2Fixture* fixture : fixtures(object(1)))
		EXPECT_EQ(fixture->GetDensity(), 1.0f);
}

TEST_F(LevelTest, TileSizesOutOfRangeAreRefusedBeforeAnythingIsMade)
{
	struct Case
	{
		const char* element;
		irr::u32 columns, rows, tileWidth, tileHeight;
		size_t tileBytes;
		size_t warnings;
	};
	// Widths and heights that are negative, over 4096, zero, missing or overflowing are refused
	// with one warning and leave the map empty. 4096 by 4096 is in range, but AA is far from 4096
	// × 4096 × 2 = 33554432 bytes, so nothing changes and nothing is warned. A tile side of 1025
	// or -1 is refused; 1024 is kept.
	const Case cases[] = {
		{"<tiledata width=\"-1\" height=\"-1\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"4097\" height=\"1\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"65536\" height=\"65536\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"2147483647\" height=\"2\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"99999999999\" height=\"99999999999\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"0\" height=\"1\"></tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata height=\"1\">AA</tiledata>", 0, 0, 0, 0, 0, 1},
		{"<tiledata width=\"1\" height=\"1\">AA</tiledata>", 1, 1, 0, 0, 2, 0},
		{"<tiledata width=\"4096\" height=\"4096\">AA</tiledata>", 0, 0, 0, 0, 0, 0},
		{"<tiledata width=\"1\" height=\"1\">A!</tiledata>", 1, 1, 0, 0, 2, 1},
		{"<tileset tile_w=\"-1\" tile_h=\"8\" file=\"t.png\"/>", 0, 0, 0, 0, 0, 1},
		{"<tileset tile_w=\"8\" tile_h=\"1025\" file=\"t.png\"/>", 0, 0, 0, 0, 0, 1},
		{"<tileset tile_w=\"1024\" tile_h=\"1\" file=\"t.png\"/>", 0, 0, 1024, 1, 0, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.element);
		clearObjects();
		log.lines.clear();
		write("sizes.xml", level(std::string("<object type=\"tiled\">") + c.element + "</object>\n"));
		load("sizes.xml");
		ASSERT_EQ(objectCount(), 1u);
		auto* map = static_cast<CTiledSceneObject*>(objects().getSceneObjects().begin()->second);
		EXPECT_EQ(map->getColumns(), c.columns);
		EXPECT_EQ(map->getRows(), c.rows);
		EXPECT_EQ(map->getTileWidth(), c.tileWidth);
		EXPECT_EQ(map->getTileHeight(), c.tileHeight);
		EXPECT_EQ(map->getTiles().size(), c.tileBytes);
		// In the 4096 by 4096 case a buffer sized from the attributes would hold 33554432 bytes; a
		// capacity of at most 16 shows nothing was reserved before the length check.
		EXPECT_LE(map->getTiles().capacity(), 16u) << "room was made before the size was checked";
		EXPECT_EQ(log.count("level: Level sizes.xml, object ("), c.warnings);
	}
}

TEST_F(LevelTest, TileDataOfAnotherLengthChangesNothing)
{
	// The first tiledata sets 3 by 2; each later one in this object has text that does not fit its
	// own width and height, or no text at all, and leaves the map as it was.
	write("tiles.xml",
		level("<object type=\"tiled\">\n"
			  "  <tiledata width=\"3\" height=\"2\">AAAQIA//BaAA</tiledata>\n"
			  "  <tiledata width=\"2\" height=\"2\">AAAQIA//B</tiledata>\n"
			  "  <tiledata width=\"3\" height=\"2\">\n AAAQ IA\n // Ba A</tiledata>\n"
			  "  <tiledata width=\"1\" height=\"1\"></tiledata>\n"
			  "  <tiledata width=\"1\" height=\"1\"/>\n"
			  "</object>\n"
			  "<object type=\"static\"><tiledata width=\"1\" height=\"1\">AQ</tiledata></object>\n"));
	write("board.txt", "GLEVNW01\nBOARD 0 0 1 0 AQ\n");
	write("board.xml",
		level("<object type=\"tiled\"><tiledata file=\"board.txt\"/><tiledata file=\"none.txt\"/>"
			  "<tiledata file=\"tiles.xml\"/></object>\n"));
	// tiles.xml makes two objects and board.xml one, so the board is object 3.
	load("tiles.xml");
	load("board.xml");
	ASSERT_EQ(objectCount(), 3u);
	auto* map = static_cast<CTiledSceneObject*>(object(1));
	EXPECT_EQ(map->getColumns(), 3u);
	EXPECT_EQ(map->getRows(), 2u);
	EXPECT_EQ(map->getTiles(), (std::vector<irr::u8>{0, 0, 0, 1, 16, 0, 127, 31, 10, 5, 0, 0}));
	// A text level gives a 64 x 64 map; files that are none change nothing.
	auto* board = static_cast<CTiledSceneObject*>(object(3));
	EXPECT_EQ(board->getColumns(), 64u);
	EXPECT_EQ(board->getRows(), 64u);
	// 64 × 64 tiles at two bytes each: 8192 bytes.
	ASSERT_EQ(board->getTiles().size(), 64u * 64u * 2u);
	EXPECT_EQ(board->getTiles()[1], 1);
}

TEST_F(LevelTest, VersionsOtherThanOneStopTheFile)
{
	struct Case
	{
		const char* name;
		std::string text;
		size_t objects;
		bool refused;
	};
	const std::string obj = "<sceneobjects><object/></sceneobjects>";
	// A root without version 1 stops the file where it stands: objects read before it stay, those
	// inside it are not made. Objects with no root at all load, and a self-closed sceneobjects
	// does not hide the object after it.
	const Case cases[] = {
		{"version 1", "<orvlevel version=\"1\">" + obj + "</orvlevel>", 1, false},
		{"version 2", "<orvlevel version=\"2\">" + obj + "</orvlevel>", 0, true},
		{"no version", "<orvlevel>" + obj + "</orvlevel>", 0, true},
		{"a refused version after objects keeps them", obj + "<orvlevel version=\"0\">" + obj + "</orvlevel>", 1, true},
		{"no root at all", obj, 1, false},
		{"an empty sceneobjects element", "<orvlevel version=\"1\"><sceneobjects/>" + obj + "</orvlevel>", 1, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		log.lines.clear();
		write("v.xml", c.text);
		load("v.xml");
		EXPECT_EQ(objectCount(), c.objects);
		// A refused version logs the unknown-version line in place of the loaded line.
		EXPECT_EQ(log.count("level: Level v.xml is of an unknown version."), c.refused ? 1u : 0u);
		EXPECT_EQ(log.count("level: Level v.xml loaded in "), c.refused ? 0u : 1u);
	}
	// A file that does not exist gets its own failure line.
	load("missing.xml");
	EXPECT_EQ(log.count("level: Failed to open level for loading: missing.xml"), 1u);
}

// A file that is no XML level still says it loaded, as a level does, and
// one warning says why nothing came of it.
TEST_F(LevelTest, AFileThatIsNoXmlLevelIsWarnedOf)
{
	struct Case
	{
		const char* name;
		const char* file;
		std::string text;
		bool warned;
		size_t objects;
	};
	const std::string obj = "<sceneobjects><object/></sceneobjects>";
	// An empty file, plain text, a text level and XML of another root are all warned of and make
	// nothing. Objects with no root load without the warning, and a wrong version gets the
	// unknown-version line instead.
	const Case cases[] = {
		{"a text level", "x.nw", "GLEVNW01\nBOARD 0 0 2 0 AAAA\n", true, 0},
		{"an empty file", "empty.xml", "", true, 0},
		{"plain text", "notes.txt", "objects: none\n", true, 0},
		{"XML of another root", "other.xml", "<?xml version=\"1.0\"?><map><row/></map>", true, 0},
		{"an XML level", "v.xml", "<orvlevel version=\"1\">" + obj + "</orvlevel>", false, 1},
		{"objects without a root", "bare.xml", obj, false, 1},
		{"a level of another version", "v2.xml", "<orvlevel version=\"2\">" + obj + "</orvlevel>", false, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		log.lines.clear();
		write(c.file, c.text);
		load(c.file);
		const std::string warning = "level: Level " + std::string(c.file) +
			" is not an XML level: it has no <orvlevel> element, and nothing of it is made.";
		EXPECT_EQ(objectCount(), c.objects);
		EXPECT_EQ(log.count(warning), c.warned ? 1u : 0u) << testing::PrintToString(log.lines);
		if (c.warned)
		{
			EXPECT_EQ(log.count("level: Level " + std::string(c.file) + " loaded in "), 1u);
			// The warning first, then the line every load ends with.
			ASSERT_FALSE(log.lines.empty());
			// rfind at position 0 tests that the last line begins with the loaded prefix, so the
			// warning came before it.
			EXPECT_EQ(log.lines.back().rfind("level: Level " + std::string(c.file) + " loaded in ", 0), 0u);
		}
	}

	// Included twice in one load, a text level is named once; the level around it loads.
	clearObjects();
	log.lines.clear();
	// x.nw is still on disk from the first case; it is included twice around one object.
	write("with_text.xml",
		"<orvlevel version=\"1\"><include file=\"x.nw\"/>" + obj + "<include file=\"x.nw\"/></orvlevel>");
	load("with_text.xml");
	EXPECT_EQ(objectCount(), 1u);
	// Both includes read x.nw and each logs its own loaded line, but the warning names the file
	// once in the load.
	EXPECT_EQ(log.count("level: Level x.nw is not an XML level"), 1u) << testing::PrintToString(log.lines);
	EXPECT_EQ(log.count("level: Level x.nw loaded in "), 2u);
	EXPECT_EQ(log.count("level: Level with_text.xml loaded in "), 1u);
}

TEST_F(LevelTest, UnknownElementsAndUnreadScriptFilesAreNamedOncePerFileAndLoad)
{
	// a.xml misspells collision at the root and twice in object 1, names missing.as in both
	// crates, uses bx and vertx inside collision, puts an include inside sceneobjects where it is
	// not read, and includes b.xml at the root.
	write("a.xml",
		"<orvlevel version=\"1\"><colision/><sceneobjects>\n"
		"<object class=\"crate\"><colision type=\"dynamic\"/><colision/><script file=\"missing.as\"/></object>\n"
		"<object class=\"crate\"><script file=\"missing.as\"/><script file=\"empty.as\"/>"
		"<collision><bx radius=\"1\"/><polygon><vertx value=\"0 0\"/></polygon></collision></object>\n"
		"<include file=\"b.xml\"/></sceneobjects><include file=\"b.xml\"/></orvlevel>");
	write("b.xml", "<orvlevel version=\"1\"><sceneobjects><object><colision/></object></sceneobjects></orvlevel>");
	write("empty.as", "");
	const auto unknown = [](const std::string& file, const std::string& element) {
		return "level: Level " + file + ": the element <" + element +
			"> is not one a level reads there; it is ignored.";
	};
	const auto unread = [](irr::u32 id, const std::string& script) {
		return "level: Level a.xml, object (" + std::to_string(id) + "): the script file " + script +
			" could not be read (missing, empty or over 160 KiB); the object has no code from it.";
	};
	// Each of these once: the repeated colision and the second missing.as are not named again, so
	// notices are kept per file and per load, and b.xml's colision is named under b.xml.
	const std::vector<std::string> expected = {unknown("a.xml", "colision"), unknown("a.xml", "bx"),
		unknown("a.xml", "vertx"), unknown("a.xml", "include"), unknown("b.xml", "colision"), unread(1, "missing.as")};
	// Each load says it again, once.
	for (int load_ = 0; load_ < 2; ++load_)
	{
		SCOPED_TRACE(load_);
		clearObjects();
		log.lines.clear();
		load("a.xml");
		// The two crates plus b.xml's object from the root include; the include inside
		// sceneobjects makes nothing.
		ASSERT_EQ(objectCount(), 3u);
		for (const std::string& line : expected)
			EXPECT_EQ(log.count(line), 1u) << line << "\n" << testing::PrintToString(log.lines);
		// The empty script file is named too, since the notice covers missing, empty and oversized
		// files.
		EXPECT_EQ(log.count(unread(2, "empty.as")), 1u);
		EXPECT_EQ(log.count(unread(2, "missing.as")), 0u);
	}

	// A flood of made-up names is named up to the bound, then said once.
	std::string flood = "<orvlevel version=\"1\">";
	// Four times the bound of distinct names, so no name repeats and only the bound stops the
	// lines.
	for (irr::u64 i = 0; i < limitOf(EL_LEVEL_NAMED_WARNINGS) * 4; ++i)
		flood += "<made_up_" + std::to_string(i) + "/>";
	write("flood.xml", flood + "<sceneobjects><object/></sceneobjects></orvlevel>");
	log.lines.clear();
	load("flood.xml");
	EXPECT_EQ(log.count("level: Level flood.xml: the element <made_up_"), limitOf(EL_LEVEL_NAMED_WARNINGS));
	EXPECT_EQ(log.count("level: Level flood.xml: more than 64 unknown elements or unread script files; further ones "
						"are not named."),
		1u);
	EXPECT_EQ(log.count("level: Level flood.xml loaded in "), 1u);
}

TEST_F(LevelTest, BlockingTilesGiveTheMapOneSidedEdgesAndBoxes)
{
	// The L-shape and a run of three; tileset cell (1, 0) blocks. Tiles of 32
	// pixels at 16 pixels a unit measure two units.
	write("block.txt", "1,0\n");
	// Rows of five tiles, two characters a tile; the AB tiles sit at the L's cells (0,1), (1,1),
	// (0,2) and at the run (2,2) to (4,2), as column and row, the cells the checks below use.
	const std::string tiles = "AAAAAAAAAA"
							  "ABABAAAAAA"
							  "ABAAABABAB"
							  "AAAAAAAAAA";
	// The first map names BLOCK.txt while the file is block.txt, and still gets its shapes. The
	// second map has no tiledata, the third has tiledata but no tileset, and the fourth is static.
	write("map.xml",
		level("<object type=\"tiled\"><tileset tile_w=\"32\" tile_h=\"32\" file=\"t.png\"/>"
			  "<tiledata width=\"5\" height=\"4\">" +
			tiles +
			"</tiledata>"
			"<collision><blocking_tiles file=\"BLOCK.txt\"/></collision></object>\n"
			"<object type=\"tiled\"><collision><blocking_tiles file=\"block.txt\"/></collision></object>\n"
			"<object type=\"tiled\"><tiledata width=\"1\" height=\"1\">AB</tiledata>"
			"<collision><blocking_tiles file=\"block.txt\"/></collision></object>\n"
			"<object type=\"static\"><tiledata width=\"1\" height=\"1\">AB</tiledata>"
			"<collision><blocking_tiles file=\"block.txt\"/></collision></object>\n"));
	load("map.xml");
	ASSERT_EQ(objectCount(), 4u);
	const auto shapes = fixtures(object(1));
	size_t boxes = 0, edges = 0;
	for (const b2Fixture* fixture : shapes)
	{
		// Blocking-tile shapes get density 0, unlike the density 1 of shapes from collision
		// elements.
		EXPECT_EQ(fixture->GetDensity(), 0.0f);
		EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
		if (fixture->GetType() == b2Shape::e_polygon)
		{
			++boxes;
			// The run (2..4, 2): 3 x 1 tiles of 2 units, the 10 x 8 unit map centred.
			const b2PolygonShape* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
			// The run's centre: column 3.5 × 2 units − 5 = 2, row 2.5 × 2 − 4 = 1; its width is 3
			// tiles × 2 units = 6.
			EXPECT_FLOAT_EQ(box->m_centroid.x, 2.0f * 3.5f - 5.0f);
			EXPECT_FLOAT_EQ(box->m_centroid.y, 2.0f * 2.5f - 4.0f);
			EXPECT_FLOAT_EQ(box->m_vertices[2].x - box->m_vertices[0].x, 6.0f);
			continue;
		}
		ASSERT_EQ(fixture->GetType(), b2Shape::e_edge);
		++edges;
		const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(fixture->GetShape());
		EXPECT_TRUE(edge->m_oneSided);
		// The normal faces the open cell: one unit out from the edge's middle
		// lies in no blocking cell.
		const b2Vec2 e = edge->m_vertex2 - edge->m_vertex1;
		// Each edge spans one tile side: 32 pixels at 16 a unit is 2 units.
		EXPECT_FLOAT_EQ(e.Length(), 2.0f);
		// (e.y, -e.x) turns the edge's direction a quarter turn; one unit along it from the
		// midpoint lands half a tile into the neighbouring cell.
		b2Vec2 normal(e.y, -e.x);
		normal.Normalize();
		const b2Vec2 outside = 0.5f * (edge->m_vertex1 + edge->m_vertex2) + normal;
		// Adding 5 and 4 moves the origin from the map's centre to its corner, and dividing by 2
		// units gives the cell.
		const int column = static_cast<int>(std::floor((outside.x + 5.0f) / 2.0f));
		const int row = static_cast<int>(std::floor((outside.y + 4.0f) / 2.0f));
		const bool blocking = (row == 1 && column == 0) || (row == 1 && column == 1) || (row == 2 && column == 0);
		EXPECT_FALSE(blocking) << "edge faces cell " << column << "," << row;
	}
	EXPECT_EQ(boxes, 1u);
	// Only the L gets edges: its three cells have 12 sides, and the two shared pairs remove 4,
	// leaving 8 outer sides of one tile each.
	EXPECT_EQ(edges, 8u);

	// Object 2 has no tiledata; object 3 has tiledata but no tileset, so its tile size is 0.
	EXPECT_EQ(log.count("xml: Error loading blocking_tiles: Scene object has no tile data."), 1u);
	EXPECT_EQ(log.count("xml: Error loading blocking_tiles: The tile size has a value of 0."), 1u);
	EXPECT_TRUE(fixtures(object(2)).empty());
	EXPECT_TRUE(fixtures(object(3)).empty());
	EXPECT_TRUE(fixtures(object(4)).empty());
}

// A script file holds one module's code: one larger than a module may be
// could never build, and is not read.
TEST_F(LevelTest, AScriptFileLargerThanOneModulesCodeIsNotRead)
{
	// A file of exactly EL_SCRIPT_SOURCE_BYTES is read; one byte more is refused with the notice.
	const size_t largest = limitOf(EL_SCRIPT_SOURCE_BYTES);
	struct Case
	{
		size_t bytes;
		bool read;
	};
	const Case cases[] = {{largest, true}, {largest + 1, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.bytes);
		clearObjects();
		log.lines.clear();
		// Code followed by an open line comment, so the x padding falls inside the comment and the
		// file builds at any length.
		const std::string code = "int n = 1;\n//";
		// The padding brings the file to exactly c.bytes.
		write("big.as", code + std::string(c.bytes - code.size(), 'x'));
		write("s.xml",
			"<orvlevel version=\"1\"><sceneobjects><object><script file=\"big.as\"/></object></sceneobjects>"
			"</orvlevel>");
		load("s.xml");
		ASSERT_EQ(objectCount(), 1u);
		EXPECT_EQ(log.count("level: Level s.xml, object (1): the script file big.as could not be read (missing, empty "
							"or over 160 KiB); the object has no code from it."),
			c.read ? 0u : 1u);
	}
}

TEST_F(LevelTest, BlockingTilesRefuseTileBytesThatDoNotMatchTheMap)
{
	// Levels always set both together; a script may not.
	auto* map = static_cast<CTiledSceneObject*>(objects().createSceneObject(1, ESOT_TILED, ""));
	ASSERT_NE(map, nullptr);
	// A 3 by 3 map whose tiles first hold 2 bytes where 3 × 3 × 2 = 18 are needed.
	map->setTileSize(16, 16);
	map->setMapSize(3, 3);
	map->setTiles(std::vector<irr::u8>(2, 0));
	// The reader fills the blocking list with the single cell 0,0 and reports success, with no
	// file read.
	const auto readBlock = [](std::string& text) {
		text = "0,0";
		return true;
	};
	// buildBlockingTiles compares the byte count with the map size before it makes any shape.
	buildBlockingTiles(*map, readBlock, pixelsPerUnit());
	EXPECT_TRUE(fixtures(map).empty());
	EXPECT_EQ(log.count("xml: Error loading blocking_tiles: The tile data does not match the map size."), 1u);
	// With all 18 bytes zero, every tile is expected to block, and the whole map becomes a single
	// box.
	map->setTiles(std::vector<irr::u8>(18, 0));
	buildBlockingTiles(*map, readBlock, pixelsPerUnit());
	EXPECT_EQ(fixtures(map).size(), 1u) << "the whole map is one box";
}

TEST_F(LevelTest, EveryPrefixOfALevelLoadsTheObjectsBeforeTheCut)
{
	// A byte-order mark, a comment, single-quoted attributes, inline script, shapes and a tiledata
	// file give many places for a cut to fall mid-token.
	const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- two crates -->\n<orvlevel version=\"1\">\n"
							 "<sceneobjects>\n"
							 "<object type=\"static\" class=\"crate\"><property name=\"x\" type=\"float\" value=\"1\"/>"
							 "<script><![CDATA[void Created(SceneObject@+ s) {}]]></script>"
							 "<collision type=\"dynamic\"><box radius=\"1\"/><polygon><vertex value=\"0 0\"/>"
							 "<vertex value=\"1 0\"/><vertex value=\"0 1\"/></polygon></collision></object>\n"
							 "<object type=\"tiled\"><tiledata width=\"2\" height=\"1\">AAAQ</tiledata>"
							 "<tiledata file=\"b.txt\"/></object>\n"
							 "<object type='animated'/>\n"
							 "</sceneobjects>\n</orvlevel>\n";
	write("b.txt", "GLEVNW01\n");
	// </object> is nine characters long, so at + 9 is just past it; the animated object closes
	// itself, so its end is just past 'animated'/>, twelve characters.
	std::vector<size_t> closings; // offsets just past each object's end
	for (size_t at = text.find("</object>"); at != std::string::npos; at = text.find("</object>", at + 1))
		closings.push_back(at + 9);
	closings.push_back(text.find("'animated'/>") + 12);

	// Silenced because the loop loads once per byte of the text, and cut files would flood the
	// log.
	engine().getDevice()->getLogger()->setLogLevel(irr::ELL_NONE);
	for (size_t cut = 0; cut <= text.size(); ++cut)
	{
		clearObjects();
		write("cut.xml", text.substr(0, cut));
		load("cut.xml");
		// complete counts the objects whose end lies within the cut; each of them must have
		// joined, and no cut may make more than the three objects.
		size_t complete = 0;
		for (size_t closing : closings)
			complete += closing <= cut;
		size_t inWorld = 0;
		for (const auto& entry : objects().getSceneObjects())
			inWorld += joined(entry.second);
		ASSERT_GE(inWorld, complete) << "cut at " << cut;
		ASSERT_LE(objectCount(), 3u) << "cut at " << cut;
	}
}

TEST_F(LevelTest, AnAnimatedObjectFacesItsDirectionFromItsFirstFrame)
{
	// One sprite a direction, each of its own part of the picture: up, left,
	// down, right.
	write("face.gani",
		"GANI0001\n"
		"SPRITE 1 pic.png 0 0 8 8 up\nSPRITE 2 pic.png 8 0 8 8 left\n"
		"SPRITE 3 pic.png 16 0 8 8 down\nSPRITE 4 pic.png 24 0 8 8 right\n"
		"ANI\n1 0 0\n2 0 0\n3 0 0\n4 0 0\nANIEND\n");
	// direction is the value the node should hold; spriteLeft is the left edge of the sprite
	// shown, 0, 8, 16 and 24 for up, left, down and right. No property gives 0, typed float and
	// untyped values are taken, and -1 typed int is held as the largest u32; that and 9 are past
	// the four sprites.
	struct Case
	{
		const char* property;
		irr::u32 direction;
		irr::s32 spriteLeft; // -1: nothing shows
	} cases[] = {
		{"", 0, 0},
		{"<property name=\"direction\" type=\"int\" value=\"1\"/>", 1, 8},
		{"<property name=\"direction\" type=\"int\" value=\"2\"/>", 2, 16},
		{"<property name=\"direction\" type=\"float\" value=\"3\"/>", 3, 24},
		{"<property name=\"direction\" value=\"2\"/>", 2, 16},
		{"<property name=\"direction\" type=\"int\" value=\"9\"/>", 9, -1},
		{"<property name=\"direction\" type=\"int\" value=\"-1\"/>", 0xFFFFFFFFu, -1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.property);
		clearObjects();
		write("facing.xml",
			level(std::string("<object type=\"animated\">") + c.property +
				"<property name=\"image\" value=\"face.gani\"/>"
				"<attribute name=\"pic.png\" value=\"pic.png\"/></object>\n"));
		load("facing.xml");
		ASSERT_EQ(objectCount(), 1u);
		CSceneObject* o = objects().getSceneObjects().begin()->second;
		// The node the engine keeps for this object, cast to the animated sprite node that the
		// animated type gets.
		auto* node = static_cast<CAnimatedSpriteSceneNode*>(engine().getSceneNodes()[o]);
		ASSERT_NE(node, nullptr);
		EXPECT_EQ(node->getDirection(), c.direction);
		const std::vector<C2DImageSceneNode*>& shown = node->getShownSprites();
		if (c.spriteLeft < 0)
		{
			EXPECT_TRUE(shown.empty());
			continue;
		}
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_EQ(node->getShownDirection(), c.direction);
		EXPECT_EQ(shown[0]->getSourceRect().UpperLeftCorner.X, c.spriteLeft);
	}
}

// An object's children are read in one unit of the frame's work, so their
// number is bounded: an object of as many nodes as the bound joins and the
// file goes on; one node more and the object is left unfinished, the rest
// of the file unread, with one line.
TEST_F(LevelTest, AnObjectReadsABoundedNumberOfNodes)
{
	struct Case
	{
		const char* name;
		irr::u64 children; // each one node; the end tag is one more
		size_t objects;
		bool firstJoins;
		size_t lines;
	};
	// bound − 1 children plus the end tag are exactly the bound, so the object joins and the
	// second follows; bound children plus the end tag are one over, so the first object stays
	// unjoined and the second is never read.
	const irr::u64 bound = limitOf(EL_LEVEL_OBJECT_NODES);
	const Case cases[] = {
		{"just within", bound - 1, 2, true, 0},
		{"just past", bound, 1, false, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		clearObjects();
		log.lines.clear();
		std::string xml = "<orvlevel version=\"1\"><sceneobjects><object>";
		for (irr::u64 i = 0; i < c.children; ++i)
			xml += "<x/>";
		write("wide.xml", xml + "</object><object/></sceneobjects></orvlevel>");
		load("wide.xml");
		EXPECT_EQ(objectCount(), c.objects);
		EXPECT_EQ(joined(object(1)), c.firstJoins);
		EXPECT_EQ(log.count("level: Level wide.xml: an object has more than"), c.lines)
			<< testing::PrintToString(log.lines);
		// Even when cut short, the load still ends with its loaded line.
		EXPECT_EQ(log.count("level: Level wide.xml loaded in"), 1u);
	}
}

} // namespace
} // namespace orv
