/*
 * Registers the GUI with AngelScript in three steps. registerGUITypes declares the type enum and
 * the three element types. registerGUIEngineAPI adds the engine's methods, its global GUI and the
 * collection's methods, and registerGUIMethods adds the elements' methods and casts; types must be
 * declared before any declaration names them. Most script calls go through small free functions.
 * These check the live-object bounds before making anything, charge the texts they pass to the
 * running script, and give back the reference a handle parameter carries.
 */
#include "script/api/GUIAPI.h"

#include "script/api/CGUICollection.h"
#include "script/api/ChargedCopy.h"
#include "script/api/CGUIEngine.h"
#include "script/api/CGUIImage.h"
#include "script/api/CGUIStaticText.h"
#include "script/api/GUIBounds.h"
#include "script/api/RefCasts.h"
#include "script/bindings/GeometryRegistrar.h"
#include "script/bindings/ScriptLimits.h"
#include "script/bindings/ValueTypeRows.h"

#include <angelscript.h>

#include <string>

namespace orv::script {

using namespace AngelScript;
using gui::CGUICollection;
using gui::CGUIElement;
using gui::CGUIEngine;
using gui::CGUIImage;
using gui::CGUIStaticText;
using irr::core::ustring16;

namespace {

struct SEnumValue
{
	const char* name;
	int value;
};

// The script enum carries the same values as the C++ one, so a type read in a script compares
// equal to the engine's.
const SEnumValue GUI_TYPES[] = {{"EGT_WINDOW", gui::EGT_WINDOW}, {"EGT_MESSAGE_BOX", gui::EGT_MESSAGE_BOX},
	{"EGT_STATICTEXT", gui::EGT_STATICTEXT}, {"EGT_IMAGE", gui::EGT_IMAGE}, {"EGT_BUTTON", gui::EGT_BUTTON},
	{"EGT_EDIT_BOX", gui::EGT_EDIT_BOX}, {"EGT_CHECK_BOX", gui::EGT_CHECK_BOX}, {"EGT_COMBO_BOX", gui::EGT_COMBO_BOX},
	{"EGT_LIST_BOX", gui::EGT_LIST_BOX}, {"EGT_SPIN_BOX", gui::EGT_SPIN_BOX}, {"EGT_SCROLLBAR", gui::EGT_SCROLLBAR},
	{"EGT_CONTEXT_MENU", gui::EGT_CONTEXT_MENU}, {"EGT_UNKNOWN", gui::EGT_UNKNOWN}, {"EGT_COUNT", gui::EGT_COUNT}};

const char* const ELEMENT_TYPES[] = {"GUIElement", "GUIImage", "GUIStaticText"};

// A handle parameter carries a reference of the caller's, which each of
// these gives back once done with the element.
void release(CGUIElement* element)
{
	// A null handle carries no reference to give back.
	if (element)
		element->drop();
}

// Past a bound the script's run ends with an exception that says which.
bool mayMake(std::size_t alive, std::size_t most, const char* what)
{
	// With a bound of 500 and 500 alive, making fails, and the caller returns null instead of an
	// element.
	if (alive < most)
		return true;
	const std::string message = std::to_string(most) + " GUI " + what +
		" are alive, the most scripts may have; remove some first";
	raiseScriptException(message.c_str());
	return false;
}

bool mayMakeElement()
{
	return mayMake(gui::countGUIElements(), activeScriptLimits().size(EL_GUI_ELEMENTS), "elements");
}

// A refused collection leaves the script a null handle after the exception is raised.
CGUICollection* createCollection(CGUIEngine* engine)
{
	return mayMake(gui::countGUICollections(), activeScriptLimits().size(EL_GUI_COLLECTIONS), "collections")
		? engine->createCollection()
		: nullptr;
}

CGUIImage* createImage(const ustring16& fileName, const irr::core::vector2di& position, CGUIEngine* engine)
{
	// The name is charged whether or not the bound allowed the image.
	CGUIImage* made = mayMakeElement() ? engine->createImage(fileName, position) : nullptr;
	chargeText(fileName);
	return made;
}

CGUIImage* createImageAtOrigin(const ustring16& fileName, CGUIEngine* engine)
{
	// The one-argument form places the image at (0, 0).
	return createImage(fileName, irr::core::vector2di(0, 0), engine);
}

CGUIStaticText* createStaticText(const ustring16& text, const irr::core::recti& rectangle, CGUIEngine* engine)
{
	CGUIStaticText* made = mayMakeElement() ? engine->createStaticText(text, rectangle) : nullptr;
	chargeText(text);
	return made;
}

void setImageName(const ustring16& name, CGUIImage* image)
{
	// The name is charged by its UTF-16 units, whether it was found or not.
	image->setImage(name);
	chargeText(name);
}

ustring16 getImageName(const CGUIImage* image)
{
	// The returned copy is charged to the script by its length.
	return chargedCopy(image->getImage());
}

ustring16 getText(const CGUIStaticText* text)
{
	return chargedCopy(text->getText());
}

void setText(const ustring16& text, CGUIStaticText* element)
{
	element->setText(text);
	chargeText(text);
}

bool removeFromEngine(CGUIElement* element, CGUIEngine* engine)
{
	// The element is used before the handle's reference is dropped, since that drop can free it.
	const bool removed = engine->removeElement(element);
	release(element);
	return removed;
}

bool addToCollection(CGUIElement* element, CGUICollection* collection)
{
	// The result is kept before release for the same reason as in removeFromEngine.
	const bool added = collection->addElement(element);
	release(element);
	return added;
}

void removeFromCollection(CGUIElement* element, CGUICollection* collection)
{
	collection->removeElement(element);
	release(element);
}

void registerReferenceCounting(asIScriptEngine* engine, const char* type)
{
	// A script's handle copies and releases map straight onto the element's own grab and drop, so
	// a handle keeps the element alive.
	engine->RegisterObjectBehaviour(
		type, asBEHAVE_ADDREF, "void f()", asMETHODPR(irr::IReferenceCounted, grab, () const, void), asCALL_THISCALL);
	engine->RegisterObjectBehaviour(
		type, asBEHAVE_RELEASE, "void f()", asMETHODPR(irr::IReferenceCounted, drop, () const, bool), asCALL_THISCALL);
}

void registerRows(asIScriptEngine* engine, const char* type, std::initializer_list<SMethodRow> rows)
{
	// Each row becomes one method of the type, declared as written.
	for (const SMethodRow& row : rows)
		engine->RegisterObjectMethod(type, row.Declaration, row.Function, row.CallConv);
}

void registerGUICollectionAPI(asIScriptEngine* engine)
{
	registerReferenceCounting(engine, "GUICollection");
	// Object-last calls hand the collection to the free function as its last argument.
	registerRows(engine, "GUICollection",
		{
			{"bool add_element(GUIElement@ element)", asFUNCTION(addToCollection), asCALL_CDECL_OBJLAST},
			{"void remove_element(GUIElement@ element)", asFUNCTION(removeFromCollection), asCALL_CDECL_OBJLAST},
			{"void set_visibility(bool visible)", asMETHOD(CGUICollection, setVisibility), asCALL_THISCALL},
		});
}

// The kinds derive from CGUIElement alone, so a handle of any of them points
// at the base part and the virtual operations answer for the actual kind.
void registerGUIElementBase(asIScriptEngine* engine, const char* type)
{
	// Each element type gets its own add-reference and release behaviours and the shared base
	// methods.
	registerReferenceCounting(engine, type);
	registerRows(engine, type,
		{
			{"EGUIType get_type() const", asMETHOD(CGUIElement, getType), asCALL_THISCALL},
			{"vector2di get_Position() const", asMETHOD(CGUIElement, getPosition), asCALL_THISCALL},
			{"void set_Position(const vector2di &in position)", asMETHOD(CGUIElement, setPosition), asCALL_THISCALL},
			{"bool get_Visible() const", asMETHOD(CGUIElement, isVisible), asCALL_THISCALL},
			{"void set_Visible(bool)", asMETHOD(CGUIElement, setVisible), asCALL_THISCALL},
		});
}

void registerGUIImageAPI(asIScriptEngine* engine)
{
	// Base methods come first, then the image's own; the name's getter and setter go through the
	// charged wrappers.
	registerGUIElementBase(engine, "GUIImage");
	registerRows(engine, "GUIImage",
		{
			{"recti get_SourceRect() const", asMETHOD(CGUIImage, getSourceRect), asCALL_THISCALL},
			{"void set_SourceRect(const recti &in rectangle)", asMETHOD(CGUIImage, setSourceRect), asCALL_THISCALL},
			{"string get_Image() const", asFUNCTION(getImageName), asCALL_CDECL_OBJLAST},
			{"void set_Image(const string &in image)", asFUNCTION(setImageName), asCALL_CDECL_OBJLAST},
		});
}

void registerGUIStaticTextAPI(asIScriptEngine* engine)
{
	// Text reads and writes go through the charged wrappers; colours, background, border and
	// alignment call the element straight.
	registerGUIElementBase(engine, "GUIStaticText");
	registerRows(engine, "GUIStaticText",
		{
			{"string get_Text() const", asFUNCTION(getText), asCALL_CDECL_OBJLAST},
			{"void set_Text(const string &in)", asFUNCTION(setText), asCALL_CDECL_OBJLAST},
			{"SColor get_Color() const", asMETHOD(CGUIStaticText, getColor), asCALL_THISCALL},
			{"void set_Color(const SColor &in color)", asMETHOD(CGUIStaticText, setColor), asCALL_THISCALL},
			{"SColor get_BackgroundColor() const", asMETHOD(CGUIStaticText, getBackgroundColor), asCALL_THISCALL},
			{"void set_BackgroundColor(const SColor &in color)", asMETHOD(CGUIStaticText, setBackgroundColor),
				asCALL_THISCALL},
			{"bool get_Background() const", asMETHOD(CGUIStaticText, getBackground), asCALL_THISCALL},
			{"void set_Background(bool)", asMETHOD(CGUIStaticText, setBackground), asCALL_THISCALL},
			{"bool get_Border() const", asMETHOD(CGUIStaticText, getBorder), asCALL_THISCALL},
			{"void set_Border(bool)", asMETHOD(CGUIStaticText, setBorder), asCALL_THISCALL},
			{"void set_alignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)",
				asMETHOD(CGUIStaticText, setAlignment), asCALL_THISCALL},
		});
}

} // namespace

void registerGUITypes(asIScriptEngine* engine)
{
	// The enum comes first, since get_type's declaration names it.
	engine->RegisterEnum("EGUIType");
	for (const SEnumValue& value : GUI_TYPES)
		engine->RegisterEnumValue("EGUIType", value.name, value.value);
	for (const char* type : ELEMENT_TYPES)
		engine->RegisterObjectType(type, 0, asOBJ_REF);
}

void registerGUIEngineAPI(asIScriptEngine* engine)
{
	registerRows(engine, "GUIEngine",
		{
			{"GUICollection@ create_collection()", asFUNCTION(createCollection), asCALL_CDECL_OBJLAST},
			{"GUIImage@ create_image(const string &in filename)", asFUNCTION(createImageAtOrigin),
				asCALL_CDECL_OBJLAST},
			{"GUIImage@ create_image(const string &in filename, const vector2di &in position)", asFUNCTION(createImage),
				asCALL_CDECL_OBJLAST},
			{"GUIStaticText@ create_statictext(const string &in text, const recti &in rectangle)",
				asFUNCTION(createStaticText), asCALL_CDECL_OBJLAST},
			{"bool remove_element(GUIElement@ element)", asFUNCTION(removeFromEngine), asCALL_CDECL_OBJLAST},
		});
	// Scripts reach the engine's single instance through the global GUI.
	engine->RegisterGlobalProperty("GUIEngine GUI", CGUIEngine::getInstance());
	registerGUICollectionAPI(engine);
}

void registerGUIMethods(asIScriptEngine* engine)
{
	registerGUIElementBase(engine, "GUIElement");
	registerGUIImageAPI(engine);
	registerGUIStaticTextAPI(engine);
	// Explicit casts from a GUIElement handle down to the image and text kinds.
	registerRows(engine, "GUIElement",
		{
			{"GUIImage@ opCast()", asFUNCTION((castDown<CGUIImage, CGUIElement>)), asCALL_CDECL_OBJLAST},
			{"GUIStaticText@ opCast()", asFUNCTION((castDown<CGUIStaticText, CGUIElement>)), asCALL_CDECL_OBJLAST},
		});
	// Implicit casts up let an image or text handle be passed wherever a GUIElement handle is
	// asked, as in add_element.
	registerRows(engine, "GUIImage",
		{{"GUIElement@ opImplCast()", asFUNCTION((castUp<CGUIElement, CGUIImage>)), asCALL_CDECL_OBJLAST}});
	registerRows(engine, "GUIStaticText",
		{{"GUIElement@ opImplCast()", asFUNCTION((castUp<CGUIElement, CGUIStaticText>)), asCALL_CDECL_OBJLAST}});
}

} // namespace orv::script
