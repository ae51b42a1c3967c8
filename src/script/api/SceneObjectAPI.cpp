// The methods every scene-object type answers alike.

#include "script/api/SceneObjectTypes.h"

#include "script/api/ChargedBodyChange.h"
#include "script/api/ChargedCopy.h"

#include "world/CAnimatedSceneObject.h"
#include "world/CObjectClass.h"
#include "world/CSceneObject.h"
#include "world/CStaticSceneObject.h"
#include "world/CTiledSceneObject.h"

#include <angelscript.h>

#include <cstddef>

namespace orv::script {

using namespace AngelScript;
using irr::core::ustring16;

namespace {

// The count lives in Irrlicht's IReferenceCounted, whose methods the script
// engine would have to reach through the kind's own type.
template <class T> void grabObject(T* object)
{
	// This is called through the ADDREF behaviour registered below, so each script handle that is
	// taken raises the Irrlicht count by one.
	object->grab();
}

template <class T> void dropObject(T* object)
{
	// This pairs with grabObject. Under Irrlicht's IReferenceCounted, the drop that brings the
	// count to zero deletes the object.
	object->drop();
}

ustring16 getSceneObjectClass(const CSceneObject* object)
{
	const CObjectClass* objectClass = object->getObjectClass();
	// An object with no class reads as an empty string. A class name comes back through
	// chargedCopy rather than as a plain copy.
	return objectClass ? chargedCopy(objectClass->getName()) : ustring16();
}

// Attributes of the object's own class-attribute list, by name. A missing or
// typeless attribute reads as 0 or "".
const SAttribute* findTyped(const CSceneObject* object, const ustring16& name)
{
	const SAttribute* attribute = object->getClassAttributes().findByName(name);
	// An attribute that exists but has type EAT_INVALID counts as missing, so the getters below
	// give their zero default and never read it.
	return attribute && attribute->type != EAT_INVALID ? attribute : nullptr;
}

int getAttributeType(const ustring16& name, const CSceneObject* object)
{
	// This does not go through findTyped. A typeless attribute and a missing one both report
	// EAT_INVALID anyway.
	const SAttribute* attribute = object->getClassAttributes().findByName(name);
	return attribute ? attribute->type : EAT_INVALID;
}

// Each getter down to getAttributeString follows one shape: findTyped, then the attribute's own
// conversion, or else a zero of the return type. For example, get_attribute_float on an unknown
// name gives 0.0f.
irr::s64 getAttributeInt(const ustring16& name, const CSceneObject* object)
{
	const SAttribute* attribute = findTyped(object, name);
	return attribute ? attribute->getInt() : 0;
}

irr::u64 getAttributeUInt(const ustring16& name, const CSceneObject* object)
{
	const SAttribute* attribute = findTyped(object, name);
	return attribute ? attribute->getUInt() : 0;
}

irr::f32 getAttributeFloat(const ustring16& name, const CSceneObject* object)
{
	const SAttribute* attribute = findTyped(object, name);
	return attribute ? attribute->getFloat() : 0.0f;
}

irr::f64 getAttributeDouble(const ustring16& name, const CSceneObject* object)
{
	const SAttribute* attribute = findTyped(object, name);
	return attribute ? attribute->getDouble() : 0.0;
}

ustring16 getAttributeString(const ustring16& name, const CSceneObject* object)
{
	const SAttribute* attribute = findTyped(object, name);
	// A found string comes back through chargedCopy. A missing or typeless one yields an empty
	// string and makes no copy.
	return attribute ? chargedCopy(attribute->getString()) : ustring16();
}

// A new attribute takes the list's next free id, and what the list holds
// more counts in the world's total as a level's or the server's would.
// Nothing is marked changed: script-set class attributes stay on this client.
SAttribute* findOrAdd(CSceneObject* object, const ustring16& name, const ustring16& text = ustring16())
{
	// The setters below skip the write whenever this returns null, so a refused name leaves the
	// object unchanged.
	return object->prepareAttribute(name, text);
}

void setAttributeInt(const ustring16& name, irr::s64 value, CSceneObject* object)
{
	// Every set_attribute overload has this shape: find or add, then write with the typed setter
	// that matches the script overload the call resolved to.
	if (SAttribute* attribute = findOrAdd(object, name))
		attribute->setInt(value);
}

void setAttributeUInt(const ustring16& name, irr::u64 value, CSceneObject* object)
{
	if (SAttribute* attribute = findOrAdd(object, name))
		attribute->setUInt(value);
}

void setAttributeFloat(const ustring16& name, irr::f32 value, CSceneObject* object)
{
	if (SAttribute* attribute = findOrAdd(object, name))
		attribute->setFloat(value);
}

void setAttributeDouble(const ustring16& name, irr::f64 value, CSceneObject* object)
{
	if (SAttribute* attribute = findOrAdd(object, name))
		attribute->setDouble(value);
}

void setAttributeString(const ustring16& name, const ustring16& value, CSceneObject* object)
{
	// Only the string setter also hands its value to prepareAttribute, as the text argument.
	if (SAttribute* attribute = findOrAdd(object, name, value))
		attribute->setString(value);
	// chargeText runs on the value even when no attribute could be had, so a refused set still
	// counts the string.
	chargeText(value);
}

// CSceneObject is not standard-layout (its base is polymorphic), but with no
// virtual base the member's offset is a constant of the class.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const int PHYSICS_OFFSET = static_cast<int>(offsetof(CSceneObject, Physics));
#pragma GCC diagnostic pop

// Each row holds the declaration the script sees, the native function and its calling convention,
// and is fed to RegisterObjectMethod in a loop.
struct SMethodRow
{
	const char* declaration;
	asSFuncPtr function;
	asDWORD callConv;
};

} // namespace

// Registers the reference behaviours, the shared methods and the Physics property on one script
// type. This file builds it for the four kinds instantiated at the end.
template <class T> void registerSceneObjectBase(asIScriptEngine* engine, const char* typeName)
{
	// The kinds derive from CSceneObject alone, so their handles point at
	// the base part and the base's functions serve every kind.
	engine->RegisterObjectBehaviour(
		typeName, asBEHAVE_ADDREF, "void f()", asFUNCTION(grabObject<T>), asCALL_CDECL_OBJLAST);
	// With ADDREF above, every handle a script takes or lets go moves the object's Irrlicht count.
	engine->RegisterObjectBehaviour(
		typeName, asBEHAVE_RELEASE, "void f()", asFUNCTION(dropObject<T>), asCALL_CDECL_OBJLAST);

	// Rows with asCALL_THISCALL call CSceneObject members directly. The Position, Rotation and
	// Scale setters go through chargedObjectSet instead, and take the object last like the free
	// functions.
	const SMethodRow methods[] = {
		{"string get_class() const", asFUNCTION(getSceneObjectClass), asCALL_CDECL_OBJLAST},
		{"ESceneObjectType get_type() const", asMETHOD(CSceneObject, getType), asCALL_THISCALL},
		{"EAttributeType get_attribute_type(const string &in attribute) const", asFUNCTION(getAttributeType),
			asCALL_CDECL_OBJLAST},
		{"int64 get_attribute_int(const string &in attribute) const", asFUNCTION(getAttributeInt),
			asCALL_CDECL_OBJLAST},
		{"uint64 get_attribute_uint(const string &in attribute) const", asFUNCTION(getAttributeUInt),
			asCALL_CDECL_OBJLAST},
		{"float get_attribute_float(const string &in attribute) const", asFUNCTION(getAttributeFloat),
			asCALL_CDECL_OBJLAST},
		{"double get_attribute_double(const string &in attribute) const", asFUNCTION(getAttributeDouble),
			asCALL_CDECL_OBJLAST},
		{"string get_attribute_string(const string &in attribute) const", asFUNCTION(getAttributeString),
			asCALL_CDECL_OBJLAST},
		{"void set_attribute(const string &in attribute, const int64 value)", asFUNCTION(setAttributeInt),
			asCALL_CDECL_OBJLAST},
		{"void set_attribute(const string &in attribute, const uint64 value)", asFUNCTION(setAttributeUInt),
			asCALL_CDECL_OBJLAST},
		{"void set_attribute(const string &in attribute, const float value)", asFUNCTION(setAttributeFloat),
			asCALL_CDECL_OBJLAST},
		{"void set_attribute(const string &in attribute, const double value)", asFUNCTION(setAttributeDouble),
			asCALL_CDECL_OBJLAST},
		{"void set_attribute(const string &in attribute, const string &in value)", asFUNCTION(setAttributeString),
			asCALL_CDECL_OBJLAST},
		{"vector3df get_Position() const", asMETHOD(CSceneObject, getPosition), asCALL_THISCALL},
		{"void set_Position(const vector3df &in position)",
			asFUNCTION((chargedObjectSet<const irr::core::vector3df&, &CSceneObject::setPosition>)),
			asCALL_CDECL_OBJLAST},
		{"float get_Rotation() const", asMETHOD(CSceneObject, getRotation), asCALL_THISCALL},
		{"void set_Rotation(float rotation)", asFUNCTION((chargedObjectSet<irr::f32, &CSceneObject::setRotation>)),
			asCALL_CDECL_OBJLAST},
		{"vector2df get_Scale() const", asMETHOD(CSceneObject, getScale), asCALL_THISCALL},
		{"void set_Scale(const vector2df &in scale)",
			asFUNCTION((chargedObjectSet<const irr::core::vector2df&, &CSceneObject::setScale>)), asCALL_CDECL_OBJLAST},
	};
	// The table is local, so every call registers all rows again for the typeName it is given.
	for (const SMethodRow& row : methods)
		engine->RegisterObjectMethod(typeName, row.declaration, row.function, row.callConv);

	// Physics is a value property at a fixed offset, so scripts reach the object's own
	// SSceneObjectPhysics in place rather than a copy of it.
	engine->RegisterObjectProperty(typeName, "SceneObject_Physics Physics", PHYSICS_OFFSET);
}

// These explicit instantiations let the kind registrations in SceneObjectKindsAPI.cpp link against
// a template defined only in this file.
template void registerSceneObjectBase<CSceneObject>(asIScriptEngine*, const char*);
template void registerSceneObjectBase<CStaticSceneObject>(asIScriptEngine*, const char*);
template void registerSceneObjectBase<CAnimatedSceneObject>(asIScriptEngine*, const char*);
template void registerSceneObjectBase<CTiledSceneObject>(asIScriptEngine*, const char*);

} // namespace orv::script
