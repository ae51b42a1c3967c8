// A heavy level loaded by a script mid-game, through the engine's own frame
// on the null device: each of its objects has code of its own, large enough
// that together they reach the load's build budget, and most of them a
// Created call. A second shape loads a level of many plain objects, to show
// what a load costs apart from its builds. A third puts the level's text
// into one object, as elements it does not know, which the loader reads
// as one unit. Prints, per shape, the longest
// frame while the level comes in and after it, and the peak resident
// memory (VmHWM) on the last line.
//
// Usage: bench_midgame_load [scripted objects] [functions each] [plain objects] [children of the wide one]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/CGameEngine.h"
#include "script/CScriptModule.h"
#include "world/CObjectManager.h"

#include "support/FreshEngine.h"
#include "support/MidgameLoadFrames.h"
#include "support/NoAudioDevice.h"
#include "support/ProcessStatus.h"

using namespace orv;

namespace {

const int MOST_FRAMES = 2000;

// Code of its own for every object, so that no build is the same as another.
std::string objectCode(int object, int functions)
{
	std::string code = "int made = 0; void Created(SceneObject@+ self) { made++; }\n";
	const std::string tag = std::to_string(object);
	for (int i = 0; i < functions; ++i)
		code += "int f" + tag + "_" + std::to_string(i) + "(int a) { return a * " + std::to_string(i) + " + 1; }\n";
	return code;
}

void writeScriptedLevel(const bench::CFreshEngine& fresh, int objects, int functions)
{
	std::ofstream xml(fresh.folder() / "heavy.xml");
	xml << "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < objects; ++i)
	{
		const std::string file = "heavy_" + std::to_string(i) + ".as";
		std::ofstream(fresh.folder() / file) << objectCode(i, functions);
		xml << "<object class=\"c" << i << "\"><script file=\"" << file << "\"/></object>";
	}
	xml << "</sceneobjects></orvlevel>";
}

void writePlainLevel(const bench::CFreshEngine& fresh, int objects)
{
	std::ofstream xml(fresh.folder() / "heavy.xml");
	xml << "<orvlevel version=\"1\"><sceneobjects>";
	for (int i = 0; i < objects; ++i)
		xml << "<object type=\"static\"><property name=\"x\" type=\"float\" value=\"" << (i % 200) * 40
			<< "\"/><collision><box radius=\"0.4\"/></collision></object>";
	xml << "</sceneobjects></orvlevel>";
}

// One object whose children are nothing but unknown elements, near the
// level text one load reads.
void writeWideLevel(const bench::CFreshEngine& fresh, int children)
{
	std::ofstream xml(fresh.folder() / "heavy.xml");
	xml << "<orvlevel version=\"1\"><sceneobjects><object>";
	for (int i = 0; i < children; ++i)
		xml << "<x/>";
	xml << "</object></sceneobjects></orvlevel>";
}

//! Frames of a game whose Update loads the level at its tenth frame.
enum EShape
{
	ES_SCRIPTED,
	ES_PLAIN,
	ES_WIDE
};

void playLoad(const char* shape, EShape kind, int objects, int functions)
{
	bench::CFreshEngine fresh("midgame-load");
	if (kind == ES_SCRIPTED)
		writeScriptedLevel(fresh, objects, functions);
	else if (kind == ES_PLAIN)
		writePlainLevel(fresh, objects);
	else
		writeWideLevel(fresh, objects);
	CGameEngine* engine = fresh.start();
	if (!engine)
		return;
	engine->getClientModule()->load("int frames = 0;\nvoid Update(SceneObject@+ self, uint t) {"
									" if (++frames == 10) Engine.load_level(\"heavy.xml\"); }",
		"main");
	engine->setGameRunning(true);

	const bench::SLoadFrames frames = bench::framesAroundLoad(*engine, MOST_FRAMES);
	std::printf("%s: objects %zu\n", shape, CObjectManager::getInstance()->getSceneObjects().size());
	std::printf("%s: longest frame before the load: %.1f ms\n", shape, frames.before);
	std::printf("%s: longest frame of the load (%d frames): %.1f ms\n", shape, frames.loadingFrames, frames.loading);
	std::printf("%s: longest frame after it: %.1f ms\n", shape, frames.after);
}

} // namespace

int main(int argc, char** argv)
{
	bench::withoutAudioDevice();
	const int scripted = argc > 1 ? std::atoi(argv[1]) : 200;
	const int functions = argc > 2 ? std::atoi(argv[2]) : 1500;
	const int plain = argc > 3 ? std::atoi(argv[3]) : 30000;
	const int wide = argc > 4 ? std::atoi(argv[4]) : 15 << 20;
	playLoad("scripted", ES_SCRIPTED, scripted, functions);
	playLoad("plain", ES_PLAIN, plain, 0);
	playLoad("wide", ES_WIDE, wide, 0);
	std::printf("peak resident memory (VmHWM): %.1f MiB\n", static_cast<double>(bench::statusKiB("VmHWM:")) / 1024.0);
	return 0;
}
