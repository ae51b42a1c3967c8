/*
 * Runs small AngelScript programs against the engine's script globals and checks what they change
 * in the engine, the object manager, the logger, the camera and the physics step. Each test builds
 * code into the "api_test" module with load, then runs single functions with call, which reads the
 * raw 32-bit return value. The refs helper reads an object's reference count without changing it.
 * Tests use it to check which handles a script or the engine still holds after a call. Some tests
 * install a CLogRecorder on the device for a few calls and remove it again.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <angelscript.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "engine/CGameEngine.h"
#include "scene/CCameraManager.h"
#include "script/CScriptManager.h"
#include "script/CScriptModule.h"
#include "support/engine_fixture.h"
#include "world/CObjectManager.h"
#include "world/CPhysicsManager.h"
#include "world/CSceneObject.h"
#include "world/EngineAttributes.h"

namespace {

using namespace orv;
using namespace AngelScript;

// Keeps the log lines the device's logger hands to its receiver.
class CLogRecorder : public irr::IEventReceiver
{
public:
	// Returns true for every event, so while it is installed the log lines it keeps are taken here
	// and not printed by the device's logger.
	bool OnEvent(const irr::SEvent& event) override
	{
		if (event.EventType == irr::EET_LOG_TEXT_EVENT)
			Lines.push_back(event.LogEvent.Text);
		return true;
	}
	// Each log line's text, in the order the lines arrived.
	std::vector<std::string> Lines;
};

// Scripts run in a module of the engine's own script host, so they see the
// "Engine" and "Camera" globals start-up registered.
class EngineScriptAPI : public test::EngineTest
{
protected:
	void SetUp() override
	{
		test::EngineTest::SetUp();
		module = engine().getScriptManager()->getModule("api_test");
		ASSERT_NE(module, nullptr);
		objects = CObjectManager::getInstance();
	}

	// A failed build is detected only by "void main()" being absent, so every script these tests
	// load must define it.
	void load(const std::string& code)
	{
		module->load(code.c_str(), "main");
		ASSERT_NE(module->getEngineModule(), nullptr);
		ASSERT_NE(module->getEngineModule()->GetFunctionByDecl("void main()"), nullptr) << "the code did not build";
	}

	// Runs the function and returns its 32-bit result (0 for void).
	asDWORD call(const char* declaration)
	{
		asIScriptFunction* function = module->getEngineModule()->GetFunctionByDecl(declaration);
		EXPECT_NE(function, nullptr) << declaration;
		if (!function)
			return 0;
		// A fresh context for each call, released afterwards: only the module's globals carry over
		// from one call to the next.
		asIScriptContext* context = engine().getScriptManager()->getEngine()->CreateContext();
		context->Prepare(function);
		EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED) << declaration;
		// The return value is read as a raw DWord: a bool comes back as 0 or 1, and a float as its
		// bit pattern (CameraAccessors converts it back with memcpy).
		const asDWORD result = function->GetReturnTypeId() == asTYPEID_VOID ? 0 : context->GetReturnDWord();
		context->Release();
		return result;
	}

	// grab raises the count by one and drop takes it back, so the count read after drop is the
	// count before the call; drop returns true only if it deleted the object, and then 0 is
	// reported.
	irr::u32 refs(CSceneObject* object)
	{
		object->grab();
		return object->drop() ? 0 : object->getReferenceCount();
	}

	script::CScriptModule* module = nullptr;
	CObjectManager* objects = nullptr;
};

TEST_F(EngineScriptAPI, CreateSceneObjectTakesTheNextIdOffline)
{
	load(R"AS(
SceneObject@ kept;
bool made() {
	@kept = Engine.create_sceneobject("blank", ESOT_STATIC);
	SceneObject@ second = Engine.create_sceneobject("blank", ESOT_TILED);
	return kept !is null && second !is null;
}
bool unknownClass() { return Engine.create_sceneobject("no such class", ESOT_STATIC) is null; }
bool online() { return Engine.create_sceneobject("blank", ESOT_STATIC) is null; }
void release() { @kept = null; }
void main() {}
)AS");
	// Id 7 is taken by hand, so the script's two objects are expected to get ids 8 and 9, in
	// creation order.
	objects->createSceneObject(7, ESOT_DEFAULT, "");
	EXPECT_TRUE(call("bool made()"));
	ASSERT_NE(objects->getSceneObject(8), nullptr);
	ASSERT_NE(objects->getSceneObject(9), nullptr);
	EXPECT_EQ(objects->getSceneObject(8)->getType(), ESOT_STATIC);
	EXPECT_EQ(objects->getSceneObject(9)->getType(), ESOT_TILED);
	EXPECT_TRUE(objects->getSceneObject(8)->Physics.owner);
	EXPECT_EQ(engine().getSceneNodes().count(objects->getSceneObject(9)), 1u);
	// The manager's and the global's; the released handle gave its own back.
	EXPECT_EQ(refs(objects->getSceneObject(8)), 2u);
	EXPECT_EQ(refs(objects->getSceneObject(9)), 1u);
	call("void release()");
	EXPECT_EQ(refs(objects->getSceneObject(8)), 1u);

	EXPECT_TRUE(call("bool unknownClass()"));
	// Still the three objects 7, 8 and 9: an unknown class creates nothing.
	EXPECT_EQ(objects->getSceneObjects().size(), 3u);

	// The largest id taken: the lowest free one, never 0.
	objects->createSceneObject(0xFFFFFFFFu, ESOT_DEFAULT, "");
	// Offline the call returns a handle, so online() is false, and the new object takes id 1.
	EXPECT_FALSE(call("bool online()"));
	EXPECT_NE(objects->getSceneObject(1), nullptr);
	EXPECT_EQ(objects->getSceneObject(0), nullptr);

	engine().setOnline(true);
	EXPECT_TRUE(call("bool online()"));
	// Five objects are 7, 8, 9, 0xFFFFFFFF and 1: the online call added none.
	EXPECT_EQ(objects->getSceneObjects().size(), 5u);
	engine().setOnline(false);
}

TEST_F(EngineScriptAPI, NoObjectIsMadeWhileTheWorldSteps)
{
	const char* const script =
		"int made = 0; int refused = 0;\n"
		"void OnBeginContact(SceneObject@+ self, SceneObject@+ other) {\n"
		"  if (Engine.create_sceneobject(\"blank\", ESOT_STATIC) is null) refused++; else made++; }\n";
	std::vector<CSceneObject*> balls;
	for (irr::u32 id : {1u, 2u})
	{
		CSceneObject* ball = engine().createSceneObject(id, ESOT_DEFAULT, "");
		ball->Physics.addCollisionCircle(1.0f, irr::core::vector2df(0, 0));
		ball->Physics.setType(EBT_DYNAMIC);
		// Ball 1 starts at x 0 moving right and ball 2 at x 48 moving left, so their circles meet
		// during the steps below.
		ball->Physics.setVelocity(irr::core::vector2df(id == 1 ? 10.0f : -10.0f, 0));
		ball->getEngineAttribute(EP_X)->setFloat(id == 1 ? 0.0f : 48.0f);
		ball->markEngineAttributeChanged(EP_X);
		CSceneObject::syncFromBody(ball);
		ball->getModule()->load(script, "main");
		balls.push_back(ball);
	}
	CLogRecorder recorder;
	// The recorder listens only while the world steps, so its first line comes from the refused
	// create call.
	engine().getDevice()->setEventReceiver(&recorder);
	for (int i = 0; i < 10; ++i)
		CPhysicsManager::getInstance()->update(1.0f / 30.0f);
	engine().getDevice()->setEventReceiver(nullptr);

	int refused = 0;
	for (CSceneObject* ball : balls)
	{
		AngelScript::asIScriptModule* code = ball->getModule()->getEngineModule();
		EXPECT_EQ(*static_cast<int*>(code->GetAddressOfGlobalVar(code->GetGlobalVarIndexByName("made"))), 0);
		// Refusals are summed over both balls, because the test requires only that at least one
		// contact callback ran.
		refused += *static_cast<int*>(code->GetAddressOfGlobalVar(code->GetGlobalVarIndexByName("refused")));
	}
	EXPECT_GE(refused, 1);
	EXPECT_EQ(objects->getSceneObjects().size(), 2u);
	ASSERT_FALSE(recorder.Lines.empty());
	EXPECT_EQ(recorder.Lines[0], "script: create_sceneobject is refused while the physics world steps.");
}

TEST_F(EngineScriptAPI, KeysLogEventsAndThePlayer)
{
	load(R"AS(
bool key(uint code) { return Engine.keydown(code); }
bool key255() { return Engine.keydown(255); }
bool key254() { return Engine.keydown(254); }
bool keyHuge() { return Engine.keydown(0xFFFFFFFF); }
void logBoth() { Engine.log(""); Engine.log("hello"); }
uint events() { return Engine.send_event(null, "e", "d", vector2df(0, 0), 100); }
bool playerIs7() { @Engine.Player = Objects.get_scene_object(7); return Engine.Player is Objects.get_scene_object(7); }
bool noPlayer() { @Engine.Player = null; return Engine.Player is null; }
void main() {}
)AS");
	// Only key 254 is set down, so 255 and the out-of-range 0xFFFFFFFF both have to read as up.
	engine().setKeyState(254, true);
	EXPECT_TRUE(call("bool key254()"));
	EXPECT_FALSE(call("bool key255()"));
	EXPECT_FALSE(call("bool keyHuge()"));

	CLogRecorder recorder;
	engine().getDevice()->setEventReceiver(&recorder);
	call("void logBoth()");
	engine().getDevice()->setEventReceiver(nullptr);
	// An empty text still logs a line that holds only the prefix.
	EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"script: ", "script: hello"}));

	// Nothing listens: no delivery.
	EXPECT_EQ(call("uint events()"), 0u);

	CSceneObject* player = engine().createSceneObject(7, ESOT_STATIC, "");
	EXPECT_TRUE(call("bool playerIs7()"));
	EXPECT_EQ(engine().getPlayerObject(), player);
	// Still 1 while the object is the player: Engine.Player keeps no reference of its own.
	EXPECT_EQ(refs(player), 1u);
	EXPECT_TRUE(call("bool noPlayer()"));
	EXPECT_EQ(engine().getPlayerObject(), nullptr);
	EXPECT_EQ(refs(player), 1u);
}

// The console gets the script's text as UTF-8 bytes, whatever its characters.
TEST_F(EngineScriptAPI, LogWritesUtf8ToTheConsole)
{
	struct Case
	{
		const char* text; // UTF-8, as the script's source holds it
		const char* line; // the console's bytes
	};
	// Each case pairs the text placed in the script's source with the exact bytes expected on
	// stdout, including the prefix and the newline.
	const Case cases[] = {
		{"plain", "script: plain\n"},
		{"T\xC3\xBCr \xC3\xB6"
		 "ffnen",
			"script: T\xC3\xBCr \xC3\xB6"
			"ffnen\n"},
		{"\xC3\x84\xC3\x96\xC3\x9C \xC3\x9F", "script: \xC3\x84\xC3\x96\xC3\x9C \xC3\x9F\n"},
		{"\xE2\x82\xAC \xCE\xA9", "script: \xE2\x82\xAC \xCE\xA9\n"},
		{"\xF0\x9D\x84\x9E", "script: \xF0\x9D\x84\x9E\n"},
	};
	std::string code = "void main() {}\n";
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
		code += "void say" + std::to_string(i) + "() { Engine.log(\"" + cases[i].text + "\"); }\n";
	load(code);
	// Nothing takes the lines on their way: the device's logger prints them.
	engine().getDevice()->setEventReceiver(nullptr);
	// Lines at information level and above pass the logger's filter and are printed.
	engine().getDevice()->getLogger()->setLogLevel(irr::ELL_INFORMATION);
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
	{
		SCOPED_TRACE(cases[i].line);
		testing::internal::CaptureStdout();
		call(("void say" + std::to_string(i) + "()").c_str());
		// Flushed so that every printed byte reaches the capture before it is read.
		std::fflush(stdout);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), cases[i].line);
	}
}

TEST_F(EngineScriptAPI, CameraAccessors)
{
	load(R"AS(
float farZ() { return Camera.FarZ; }
void setFar() { Camera.FarZ = 800; }
void follow(uint id) { @Camera.Follow = Objects.get_scene_object(id); }
bool following(uint id) { return Camera.Follow is Objects.get_scene_object(id) && Camera.Follow !is null; }
bool still() { return Camera.Follow is null; }
void place() { Camera.Position = vector3df(3, 4, 0); }
bool limits() {
	Camera.ViewLimit = rectf(1, 2, 3, 4);
	Camera.UseViewLimit = true;
	Camera.KeepOrthographic = false;
	return Camera.ViewLimit == rectf(1, 2, 3, 4) && Camera.UseViewLimit && !Camera.KeepOrthographic;
}
void main() {}
)AS");
	asDWORD bits = call("float farZ()");
	irr::f32 value;
	// The float comes back as its 32-bit pattern; memcpy turns it back into a float, and 5000 is
	// the camera's far value before any script sets it.
	std::memcpy(&value, &bits, sizeof(value));
	EXPECT_FLOAT_EQ(value, 5000.0f);
	call("void setFar()");
	EXPECT_FLOAT_EQ(CCameraManager::getExistingInstance()->getFarZ(), 800.0f);

	CSceneObject* shown = engine().createSceneObject(3, ESOT_STATIC, "");
	objects->createSceneObject(4, ESOT_STATIC, ""); // never put into the scene
	module->getEngineModule()->GetFunctionByDecl("void follow(uint)");
	asIScriptContext* context = engine().getScriptManager()->getEngine()->CreateContext();
	// One context runs follow(3) and then follow(4). Object 4 is not in the scene, and the camera
	// still follows 3 after both calls.
	for (irr::u32 id : {3u, 4u})
	{
		context->Prepare(module->getEngineModule()->GetFunctionByDecl("void follow(uint)"));
		context->SetArgDWord(0, id);
		EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
	}
	context->Release();
	EXPECT_EQ(CCameraManager::getExistingInstance()->getFollowed(), shown);
	// The manager's reference and the camera's.
	EXPECT_EQ(refs(shown), 2u);
	// Setting the position ends the following, and the camera lets go of its reference, so the
	// count drops from 2 to 1.
	call("void place()");
	EXPECT_TRUE(call("bool still()"));
	EXPECT_EQ(refs(shown), 1u);
	// Read back at once, not after the next draw.
	EXPECT_EQ(CCameraManager::getExistingInstance()->getPosition(), irr::core::vector3df(3, 4, 0));
	EXPECT_EQ(CCameraManager::getExistingInstance()->getCamera()->getPosition(), irr::core::vector3df(3, 4, 0));
	EXPECT_TRUE(call("bool limits()"));
}

TEST_F(EngineScriptAPI, LoadLevelLoadsAtOnceAndRestartsTheClock)
{
	// A level file holding a single object.
	sandbox->folder().write("one.xml", "<orvlevel version=\"1\"><sceneobjects><object/></sceneobjects></orvlevel>");
	irr::ITimer* timer = engine().getDevice()->getTimer();
	// The timer is stopped at 5000 ms. The last frame time of 1000 and the accumulator of 0.05 are
	// set so that a reset of either shows.
	timer->stop();
	timer->setTime(5000);
	engine().setLastFrameTime(1000);
	CPhysicsManager::getInstance()->setAccumulator(0.05f);
	// The second call names a missing file; one object afterwards shows it leaves the first
	// level's objects in place.
	load("void main() { Engine.load_level(\"one.xml\"); Engine.load_level(\"none.xml\"); }");
	call("void main()");
	EXPECT_EQ(objects->getSceneObjects().size(), 1u);
	// The frame time now equals the stopped timer's 5000, so the load's duration never enters a
	// frame's delta.
	EXPECT_EQ(engine().getLastFrameTime(), 5000u) << "the time spent loading is not simulated";
	EXPECT_EQ(CPhysicsManager::getInstance()->getAccumulator(), 0.0f);
	timer->start();
}

} // namespace
