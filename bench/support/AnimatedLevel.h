#pragma once
// The animation benchmarks' package: a level of animated objects, all in
// view, that the client script loads in its first Update, and an animation
// whose one frame places sprites with long words.

#include <fstream>
#include <string>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"

#include "support/FreshEngine.h"

namespace orv {
namespace bench {

//! many.xml: `objects` animated objects playing `animation`, 32 to a row 20 pixels apart.
inline void writeAnimatedLevel(const CFreshEngine& fresh, unsigned long objects, const char* animation)
{
	std::ofstream xml(fresh.folder() / "many.xml");
	xml << "<orvlevel version=\"1\"><sceneobjects>";
	for (unsigned long i = 0; i < objects; ++i)
		xml << "<object type=\"animated\" class=\"walker\"><property name=\"x\" type=\"float\" value=\""
			<< 100 + (i % 32) * 20 << "\"/><property name=\"y\" type=\"float\" value=\"" << 100 + (i / 32) * 20
			<< "\"/><property name=\"image\" value=\"" << animation << "\"/></object>";
	xml << "</sceneobjects></orvlevel>";
}

//! A client script that loads many.xml in its first Update; the game runs from here on.
inline void loadAnimatedLevel(CGameEngine& engine)
{
	engine.getClientModule()->load("bool loaded = false;\nvoid Update(SceneObject@+ self, uint t) {"
								   " if (!loaded) { loaded = true; Engine.load_level(\"many.xml\"); } }",
		"main");
	engine.setGameRunning(true);
}

//! long.gani: a first frame of `placements` sprite placements whose three words each hold `units`
//! letters, then `laterFrames` (lines of frames, or nothing).
inline void writeLongWordAnimation(
	const CFreshEngine& fresh, unsigned long placements, unsigned long units, const char* laterFrames)
{
	const std::string letters(units, 'n');
	std::ofstream gani(fresh.folder() / "long.gani", std::ios::binary);
	gani << "GANI0001\nSPRITE 1 sprite.png 0 0 8 8 one\nSINGLEDIRECTION\nLOOP\nANI\n";
	for (unsigned long i = 0; i < placements; ++i)
		gani << (i ? " " : "") << '1' << letters << ' ' << letters << ' ' << letters;
	gani << "\n" << laterFrames << "ANIEND\n";
}

} // namespace bench
} // namespace orv
