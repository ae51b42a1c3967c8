#pragma once
// The worst shapes for the physics step that content can make, as level
// files, client script code and server packets: what the step bounds were
// chosen against, and what bench_step_shapes measures. Sizes are arguments,
// so a shape can be made at a bound or past it.

#include <string>

#include "base/packet.h"
#include "engine/CGameEngine.h"
#include "support/ServerPackets.h"

namespace orv {
namespace bench {

//! A level of the objects given in its text.
inline std::string levelOf(const std::string& objects)
{
	return "<?xml version=\"1.0\"?>\n<orvlevel version=\"1\">\n<sceneobjects>\n" + objects +
		"</sceneobjects>\n</orvlevel>\n";
}

//! One object at x, y (pixels) with `shapes` boxes of half-extent 0.5 on its
//! centre, of the body type ("static", "kinematic", "dynamic").
inline std::string objectOfBoxes(float x, float y, int shapes, const char* type)
{
	std::string text = "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(x) +
		"\"/><property name=\"y\" type=\"float\" value=\"" + std::to_string(y) + "\"/><collision type=\"" + type +
		"\">";
	for (int i = 0; i < shapes; ++i)
		text += "<box radius=\"0.5 0.5\"/>";
	return text + "</collision></object>\n";
}

//! `objects` dynamic objects of `shapes` boxes each, all on one spot: their
//! shapes pile there, their own and each other's.
inline std::string stackedObjects(int objects, int shapes)
{
	std::string text;
	for (int i = 0; i < objects; ++i)
		text += objectOfBoxes(0.0f, 0.0f, shapes, "dynamic");
	return levelOf(text);
}

//! `piles` piles of `perPile` dynamic objects of one circle each, the piles
//! apart from one another.
inline std::string pilesOfObjects(int piles, int perPile)
{
	std::string text;
	for (int pile = 0; pile < piles; ++pile)
		for (int i = 0; i < perPile; ++i)
			text += "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(pile * 1600) +
				"\"/><collision type=\"dynamic\"><circle radius=\"0.5\"/></collision></object>\n";
	return levelOf(text);
}

//! `couples` pairs of dynamic objects of `shapes` stacked boxes each, both
//! of a pair on one spot, the pairs apart: every shape of one meets every
//! shape of the other, so each object holds shapes x shapes contacts.
inline std::string couplesOfObjects(int couples, int shapes)
{
	std::string text;
	for (int couple = 0; couple < couples; ++couple)
		for (int side = 0; side < 2; ++side)
			text += objectOfBoxes(
				static_cast<float>((couple % 64) * 1600), static_cast<float>((couple / 64) * 1600), shapes, "dynamic");
	return levelOf(text);
}

//! A wall of `columns` x `rows` dynamic boxes standing side by side on a
//! static floor: one touching contact between neighbours.
inline std::string wallOfBoxes(int columns, int rows)
{
	// Boxes of 16 pixels at 16 pixels a unit; the floor's top at y = 0.
	std::string text = "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(columns * 8) +
		"\"/><property name=\"y\" type=\"float\" value=\"8\"/><collision type=\"static\"><box radius=\"" +
		std::to_string(columns / 2 + 4) + " 0.5\"/></collision></object>\n";
	for (int column = 0; column < columns; ++column)
		for (int row = 0; row < rows; ++row)
			text += objectOfBoxes(static_cast<float>(column * 16 + 8), static_cast<float>(-8 - row * 16), 1, "dynamic");
	return levelOf(text);
}

//! `row` objects of one circle each, two units apart in a row, then `over`
//! objects of one box as long as the row, each over all of it: a box looks
//! at every circle under it as it joins.
inline std::string boxesOverARow(int over, int row)
{
	std::string text;
	for (int i = 0; i < row; ++i)
		text += "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(i * 32) +
			"\"/><collision><circle radius=\"0.25\"/></collision></object>\n";
	const std::string box = "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string(row * 16) +
		"\"/><collision><box radius=\"" + std::to_string(row + 1) + " 1\"/></collision></object>\n";
	for (int i = 0; i < over; ++i)
		text += box;
	return levelOf(text);
}

//! Client script code whose Created makes `row` objects of one circle in a
//! row, two units apart, and `boxes` objects of one box as long as the row,
//! each apart from all; once they are in the world, every Update moves every
//! box over the row.
inline std::string scriptBoxesMovedOverARow(int boxes, int row)
{
	return "array<SceneObject@> boxes;\nvoid Created(SceneObject@+ self)\n{\n\tfor (int i = 0; i < " +
		std::to_string(row) +
		"; ++i)\n\t{\n\t\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		"\t\to.Physics.add_collision_circle(0.25f, vector2df(0, 0));\n"
		"\t\to.Position = vector3df(i * 32, 0, 0);\n\t}\n"
		"\tfor (int i = 0; i < " +
		std::to_string(boxes) +
		"; ++i)\n\t{\n\t\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		"\t\to.Physics.add_collision_box(vector2df(" +
		std::to_string(row + 1) +
		", 1), vector2df(0, 0));\n"
		"\t\to.Position = vector3df(" +
		std::to_string(row * 16) +
		", (i + 1) * 1600, 0);\n\t\tboxes.insertLast(o);\n\t}\n}\n"
		"int frames = 0;\nvoid Update(SceneObject@+ self, uint t)\n{\n\tif (++frames < 3)\n\t\treturn;\n"
		"\tfor (uint i = 0; i < boxes.length(); ++i)\n"
		"\t\tboxes[i].Position = vector3df(" +
		std::to_string(row * 16) + ", (t % 2) * 16, 0);\n}\n";
}

//! `objects` dynamic objects of one circle each in a loose grid, apart.
inline std::string fallingObjects(int objects)
{
	std::string text;
	for (int i = 0; i < objects; ++i)
		text += "<object><property name=\"x\" type=\"float\" value=\"" + std::to_string((i % 256) * 32) +
			"\"/><property name=\"y\" type=\"float\" value=\"" + std::to_string((i / 256) * 32) +
			"\"/><collision type=\"dynamic\"><circle radius=\"0.4\"/></collision></object>\n";
	return levelOf(text);
}

//! Client script code whose Created makes `objects` objects of `shapes`
//! stacked boxes each, dynamic, all on one spot.
inline std::string scriptStackedObjects(int objects, int shapes)
{
	return "void Created(SceneObject@+ self)\n{\n\tfor (int i = 0; i < " + std::to_string(objects) +
		"; ++i)\n\t{\n\t\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		"\t\tfor (int s = 0; s < " +
		std::to_string(shapes) +
		"; ++s)\n\t\t\to.Physics.add_collision_box(vector2df(0.5f, 0.5f), vector2df(0, 0));\n"
		"\t\to.Physics.Type = EBT_DYNAMIC;\n\t}\n}\n";
}

//! Client script code whose Created makes `side` x `side` kinematic objects
//! of one circle each on a grid, apart, each moving so that all meet on the
//! grid's centre a second later and pass on; Update turns each back once it
//! is as far out again. A pile that only motion makes.
inline std::string scriptKinematicMeeting(int side)
{
	// 20 pixels apart, 1.25 units: the circles' fat boxes do not overlap.
	return "array<SceneObject@> moving;\narray<float> reach;\n"
		   "void Created(SceneObject@+ self)\n{\n\tfor (int i = 0; i < " +
		std::to_string(side * side) +
		"; ++i)\n\t{\n\t\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		"\t\to.Physics.add_collision_circle(0.5f, vector2df(0, 0));\n"
		"\t\to.Physics.Type = EBT_KINETIC;\n"
		"\t\tfloat x = (i % " +
		std::to_string(side) + " - " + std::to_string(side / 2) + ") * 1.25f;\n\t\tfloat y = (i / " +
		std::to_string(side) + " - " + std::to_string(side / 2) +
		") * 1.25f;\n"
		"\t\to.Position = vector3df(x * 16, y * 16, 0);\n"
		"\t\to.Physics.Velocity = vector2df(-x, -y);\n"
		"\t\tmoving.insertLast(o);\n\t\treach.insertLast(x * x + y * y + 1);\n\t}\n}\n"
		"void Update(SceneObject@+ self, uint t)\n{\n\tfor (uint i = 0; i < moving.length(); ++i)\n\t{\n"
		"\t\tvector3df p = moving[i].Position / 16;\n\t\tvector2df v = moving[i].Physics.Velocity;\n"
		"\t\tif (p.X * v.X + p.Y * v.Y > 0 && p.X * p.X + p.Y * p.Y > reach[i])\n"
		"\t\t\tmoving[i].Physics.Velocity = vector2df(-v.X, -v.Y);\n\t}\n}\n";
}

//! Client script code whose Created makes `couples` pairs of dynamic objects
//! of `shapes` stacked boxes, the two of a pair apart and moving into each
//! other: contacts that only motion makes.
inline std::string scriptCouplesMeeting(int couples, int shapes)
{
	return "void Created(SceneObject@+ self)\n{\n\tPhysics.Gravity = vector2df(0, 0);\n\tfor (int c = 0; c < " +
		std::to_string(couples) +
		"; ++c)\n\t\tfor (int side = -1; side <= 1; side += 2)\n\t\t{\n"
		"\t\t\tSceneObject@ o = Engine.create_sceneobject(\"\", ESOT_DEFAULT);\n"
		"\t\t\tfor (int s = 0; s < " +
		std::to_string(shapes) +
		"; ++s)\n\t\t\t\to.Physics.add_collision_box(vector2df(0.5f, 0.5f), vector2df(0, 0));\n"
		"\t\t\to.Physics.Type = EBT_DYNAMIC;\n"
		"\t\t\to.Position = vector3df((c % 64) * 1600 + side * 160, (c / 64) * 1600, 0);\n"
		"\t\t\to.Physics.Velocity = vector2df(-side * 10.0f, 0);\n\t\t}\n}\n";
}

//! Server packets: `objects` objects (ids from `firstId`) at one place, each
//! given `shapes` boxes.
inline void serverPiledObjects(CGameEngine& engine, int firstId, int objects, int shapes)
{
	for (int i = 0; i < objects; ++i)
	{
		const irr::u32 id = static_cast<irr::u32>(firstId + i);
		dispatch(engine,
			bytesOf({net::packet::fromU16(12), net::packet::fromU32(id), net::packet::fromU8(0),
				net::packet::fromText("")}));
		for (int s = 0; s < shapes; ++s)
			dispatch(engine,
				bytesOf({net::packet::fromU16(18), net::packet::fromU32(id), net::packet::fromU8(1),
					net::packet::fromFloat(0.5f), net::packet::fromFloat(0.5f)}));
	}
}

} // namespace bench
} // namespace orv
