/*
 * Exposes Irrlicht's f32 4x4 matrix to AngelScript as the value type matrix4, with an enum of its
 * construction kinds. registerMatrix4Type declares the enum and the type, and has to run before
 * registerMatrix4, whose declarations name both. registerMatrix4 then adds constructors, operators
 * and Irrlicht's members through tables of rows handed to registerRows. The rows are written with
 * @T, @S and @V, passed along with names holding matrix4, f32 and the 3D vector's name. The
 * wrappers here stand where scripts pass raw memory, arbitrary ints or indices: constructors that
 * start from zeros, exact equality and a checked index.
 */
#include "script/bindings/ScriptTypes.h"
#include "script/bindings/ValueTypeRows.h"

#include <irrlicht.h>

#include <new>

namespace orv::script {

namespace {

using namespace AngelScript;
using irr::f32;
using irr::u32;
using irr::core::aabbox3d;
using irr::core::rect;
using irr::core::vector2df;
using irr::core::vector3df;

using M = irr::core::CMatrix4<f32>;

// Zero filling, exact equality and the checked index all treat the matrix as exactly sixteen
// floats. A matrix with any extra member fails to compile here rather than keeping bytes unset or
// unchecked.
static_assert(sizeof(M) == 16 * sizeof(f32), "the script matrix is its sixteen elements");

// Kinds arrive from scripts as any int, so they are compared, never cast back
// to the enum. A matrix that Irrlicht would leave unset starts as zeros.
M* zeroMatrix(void* memory)
{
	// The engine hands over raw memory, so the object is built first with the kind that sets no
	// element. Every one of its sixteen elements is then set to zero by the scalar assignment.
	M* matrix = new (memory) M(M::EM4CONST_NOTHING);
	*matrix = 0.f;
	return matrix;
}

// EM4CONST_NOTHING and EM4CONST_COPY both leave the zeros, since there is no matrix to copy from.
// Every other int, the listed kinds and values such as 99 or -1 alike, gives the identity.
void constructMatrix4Kind(int kind, void* memory)
{
	// Null memory builds nothing, and the call does nothing.
	if (!memory)
		return;
	M* matrix = zeroMatrix(memory);
	if (kind != M::EM4CONST_NOTHING && kind != M::EM4CONST_COPY)
		matrix->makeIdentity();
}

// Zeroes first, then builds over the zeros from other only for the five kinds listed, so the cast
// back to the enum is only ever of one of its members. EM4CONST_NOTHING, or an unlisted int such
// as 42, leaves an all-zero matrix.
void constructMatrix4FromMatrix(const M& other, int kind, void* memory)
{
	if (!memory)
		return;
	M* matrix = zeroMatrix(memory);
	switch (kind)
	{
	case M::EM4CONST_COPY:
	case M::EM4CONST_IDENTITY:
	case M::EM4CONST_TRANSPOSED:
	case M::EM4CONST_INVERSE:
	case M::EM4CONST_INVERSE_TRANSPOSED:
		new (matrix) M(other, static_cast<M::eConstructor>(kind));
		break;
	default:
		break;
	}
}

// Exact, element by element with ==, unlike equals, which allows Irrlicht's tolerance. A matrix
// holding a NaN is unequal even to itself: NaN == NaN is false, so that element returns false.
bool equalsMatrix4(const M& matrix, const M& other)
{
	for (u32 i = 0; i < 16; ++i)
		if (!(matrix[i] == other[i]))
			return false;
	return true;
}

// Declared to return a reference; a null one is never read, because the
// exception ends the script call first.
f32* indexMatrix4(u32 index, M* matrix)
{
	// Indices 0 to 15 reach the sixteen elements in Irrlicht's storage order. 16 or more raises a
	// script exception instead of reading past the matrix.
	if (index >= 16)
	{
		raiseScriptException("Out of range");
		return nullptr;
	}
	return &(*matrix)[index];
}

// Registered with the object last, so the script's own matrix arrives as the second parameter.
// Irrlicht's equals runs with its default tolerance, which the one-argument script equals has no
// way to name.
bool equalsWithDefaultTolerance(const M& other, const M* matrix)
{
	return matrix->equals(other);
}

} // namespace

// The enum values are Irrlicht's own enumerators, so the ints scripts pass back to the
// constructors compare equal to them. The type is registered as a value of sizeof(M) bytes, with
// flags from valueTypeFlags for M over f32.
void registerMatrix4Type(asIScriptEngine* engine)
{
	engine->RegisterEnum("matrix4_eConstructor");
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_NOTHING", M::EM4CONST_NOTHING);
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_COPY", M::EM4CONST_COPY);
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_IDENTITY", M::EM4CONST_IDENTITY);
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_TRANSPOSED", M::EM4CONST_TRANSPOSED);
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_INVERSE", M::EM4CONST_INVERSE);
	engine->RegisterEnumValue("matrix4_eConstructor", "EM4CONST_INVERSE_TRANSPOSED", M::EM4CONST_INVERSE_TRANSPOSED);
	engine->RegisterObjectType("matrix4", sizeof(M), valueTypeFlags<M, f32>(EVC_OWN_ASSIGN));
}

namespace {

// Operators and the builders of whole matrices.
void registerMatrix4Operators(asIScriptEngine* engine, const SDeclNames& names)
{
	// Four constructors and the destructor: the default, one from a kind, a copy, and one from a
	// matrix and a kind. The two taking a kind go through the wrappers above, so unknown kinds end
	// in zeros or the identity.
	const SBehaviourRow behaviours[] = {
		{asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructValue<M>)},
		{asBEHAVE_CONSTRUCT, "void f(matrix4_eConstructor)", asFUNCTION(constructMatrix4Kind)},
		{asBEHAVE_CONSTRUCT, "void f(const @T &in)", asFUNCTION((constructValue<M, const M&>))},
		{asBEHAVE_CONSTRUCT, "void f(const @T &in, matrix4_eConstructor)", asFUNCTION(constructMatrix4FromMatrix)},
		{asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destroyValue)},
	};

	// Both opIndex declarations, const and not, map to the same checked wrapper with the matrix
	// passed last, so reads and writes share one bounds check. The operators returning a new
	// matrix go through value helpers with the matrix first.
	const SMethodRow methods[] = {
		{"@T& opAssign(const @T &in)", asMETHODPR(M, operator=, (const M&), M&), asCALL_THISCALL},
		{"@T opMul(const @T &in) const", asFUNCTION(multiplyValues<M>), asCALL_CDECL_OBJFIRST},
		{"@T& opMulAssign(const @T &in)", asMETHODPR(M, operator*=, (const M&), M&), asCALL_THISCALL},
		{"@T opAdd(const @T &in) const", asFUNCTION(addValues<M>), asCALL_CDECL_OBJFIRST},
		{"@T& opAddAssign(const @T &in)", asMETHODPR(M, operator+=, (const M&), M&), asCALL_THISCALL},
		{"@T opSub(const @T &in) const", asFUNCTION(subtractValues<M>), asCALL_CDECL_OBJFIRST},
		{"@T& opSubAssign(const @T &in)", asMETHODPR(M, operator-=, (const M&), M&), asCALL_THISCALL},
		{"bool opEquals(const @T &in) const", asFUNCTION(equalsMatrix4), asCALL_CDECL_OBJFIRST},
		{"const @S& opIndex(u32) const", asFUNCTION(indexMatrix4), asCALL_CDECL_OBJLAST},
		{"@S& opIndex(u32)", asFUNCTION(indexMatrix4), asCALL_CDECL_OBJLAST},
		{"void buildAxisAlignedBillboard(const @V &in, const @V &in, const @V &in, const @V &in, const @V &in)",
			asMETHOD(M, buildAxisAlignedBillboard), asCALL_THISCALL},
		{"@T& buildCameraLookAtMatrixLH(const @V &in, const @V &in, const @V &in)",
			asMETHOD(M, buildCameraLookAtMatrixLH), asCALL_THISCALL},
		{"@T& buildCameraLookAtMatrixRH(const @V &in, const @V &in, const @V &in)",
			asMETHOD(M, buildCameraLookAtMatrixRH), asCALL_THISCALL},
		{"@T& buildNDCToDCMatrix(const recti &in, @S)", asMETHOD(M, buildNDCToDCMatrix), asCALL_THISCALL},
		{"@T& buildProjectionMatrixPerspectiveFovLH(@S, @S, @S, @S)",
			asMETHOD(M, buildProjectionMatrixPerspectiveFovLH), asCALL_THISCALL},
		{"@T& buildProjectionMatrixPerspectiveFovRH(@S, @S, @S, @S)",
			asMETHOD(M, buildProjectionMatrixPerspectiveFovRH), asCALL_THISCALL},
		{"@T& buildProjectionMatrixPerspectiveLH(@S, @S, @S, @S)", asMETHOD(M, buildProjectionMatrixPerspectiveLH),
			asCALL_THISCALL},
		{"@T& buildProjectionMatrixPerspectiveRH(@S, @S, @S, @S)", asMETHOD(M, buildProjectionMatrixPerspectiveRH),
			asCALL_THISCALL},
		{"@T& buildProjectionMatrixOrthoLH(@S, @S, @S, @S)", asMETHOD(M, buildProjectionMatrixOrthoLH),
			asCALL_THISCALL},
		{"@T& buildProjectionMatrixOrthoRH(@S, @S, @S, @S)", asMETHOD(M, buildProjectionMatrixOrthoRH),
			asCALL_THISCALL},
		{"@T& buildRotateFromTo(const @V &in, const @V &in)", asMETHOD(M, buildRotateFromTo), asCALL_THISCALL},
		{"@T& buildTextureTransform(@S, const vector2df &in, const vector2df &in, const vector2df &in)",
			asMETHOD(M, buildTextureTransform), asCALL_THISCALL},
	};
	// Behaviours and methods both go to the engine under this matrix's names.
	registerRows(engine, names, behaviours, methods);
}

// Queries, setters and the transforms of vectors and boxes.
void registerMatrix4Queries(asIScriptEngine* engine, const SDeclNames& names)
{
	// Irrlicht marks the quick box transform deprecated; scripts keep it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
	const asSFuncPtr transformBoxMember = asMETHOD(M, transformBox);
#pragma GCC diagnostic pop

	// Set on exactly the rows that change a vector or box given by &inout. The variants that write
	// into a separate &out parameter, such as the two-argument rotateVect and transformVect, pass
	// no such flag, and neither do those returning a value.
	const bool unsafeOnly = true;
	const SMethodRow methods[] = {
		{"bool equals(const @T &in) const", asFUNCTION(equalsWithDefaultTolerance), asCALL_CDECL_OBJLAST},
		{"bool equals(const @T &in, const @S) const", asMETHOD(M, equals), asCALL_THISCALL},
		{"bool getDefinitelyIdentityMatrix() const", asMETHOD(M, getDefinitelyIdentityMatrix), asCALL_THISCALL},
		{"bool getInverse(const @T &out) const", asMETHOD(M, getInverse), asCALL_THISCALL},
		{"bool getInversePrimitive(const @T &out) const", asMETHOD(M, getInversePrimitive), asCALL_THISCALL},
		{"@V getRotationDegrees() const", asMETHOD(M, getRotationDegrees), asCALL_THISCALL},
		{"@V getScale() const", asMETHOD(M, getScale), asCALL_THISCALL},
		{"@V getTranslation() const", asMETHOD(M, getTranslation), asCALL_THISCALL},
		{"@T getTransposed() const", asMETHODPR(M, getTransposed, () const, M), asCALL_THISCALL},
		{"void getTransposed(@T &out) const", asMETHODPR(M, getTransposed, (M&) const, void), asCALL_THISCALL},
		{"@T interpolate(const @T &in, @S) const", asMETHOD(M, interpolate), asCALL_THISCALL},
		{"void inverseRotateVect(@V &inout) const", asMETHOD(M, inverseRotateVect), asCALL_THISCALL, unsafeOnly},
		{"void inverseTranslateVect(@V &inout) const", asMETHOD(M, inverseTranslateVect), asCALL_THISCALL, unsafeOnly},
		{"bool isIdentity() const", asMETHOD(M, isIdentity), asCALL_THISCALL},
		{"bool isIdentity_integer_base() const", asMETHOD(M, isIdentity_integer_base), asCALL_THISCALL},
		{"bool isOrthogonal() const", asMETHOD(M, isOrthogonal), asCALL_THISCALL},
		{"@T& makeIndentity()", asMETHOD(M, makeIdentity), asCALL_THISCALL},
		{"bool makeInverse()", asMETHOD(M, makeInverse), asCALL_THISCALL},
		{"void rotateVect(@V &inout) const", asMETHODPR(M, rotateVect, (vector3df&) const, void), asCALL_THISCALL,
			unsafeOnly},
		{"void rotateVect(@V &out, const @V &in) const",
			asMETHODPR(M, rotateVect, (vector3df&, const vector3df&) const, void), asCALL_THISCALL},
		{"@T& setbyproduct(const @T &in, const @T &in)", asMETHOD(M, setbyproduct), asCALL_THISCALL},
		{"@T& setbyproduct_nocheck(const @T &in, const @T &in)", asMETHOD(M, setbyproduct_nocheck), asCALL_THISCALL},
		{"void setDefinitelyIdentityMatrix(bool)", asMETHOD(M, setDefinitelyIdentityMatrix), asCALL_THISCALL},
		{"@T& setInverseRotationDegrees(const @V &in)", asMETHOD(M, setInverseRotationDegrees), asCALL_THISCALL},
		{"@T& setInverseRotationRadians(const @V &in)", asMETHOD(M, setInverseRotationRadians), asCALL_THISCALL},
		{"@T& setInverseTranslation(const @V &in)", asMETHOD(M, setInverseTranslation), asCALL_THISCALL},
		{"void setRotationCenter(const @V &in, const @V &in)", asMETHOD(M, setRotationCenter), asCALL_THISCALL},
		{"@T& setRotationDegrees(const @V &in)", asMETHOD(M, setRotationDegrees), asCALL_THISCALL},
		{"@T& setRotationRadians(const @V &in)", asMETHOD(M, setRotationRadians), asCALL_THISCALL},
		{"@T& setScale(const @V &in)", asMETHODPR(M, setScale, (const vector3df&), M&), asCALL_THISCALL},
		{"@T& setScale(const @S)", asMETHODPR(M, setScale, (const f32), M&), asCALL_THISCALL},
		{"@T& setTextureRotationCenter(@S)", asMETHOD(M, setTextureRotationCenter), asCALL_THISCALL},
		{"@T& setTextureScale(@S, @S)", asMETHOD(M, setTextureScale), asCALL_THISCALL},
		{"@T& setTextureScaleCenter(@S, @S)", asMETHOD(M, setTextureScaleCenter), asCALL_THISCALL},
		{"@T& setTextureTranslate(@S, @S)", asMETHOD(M, setTextureTranslate), asCALL_THISCALL},
		{"@T& setTextureTranslateTransposed(@S, @S)", asMETHOD(M, setTextureTranslateTransposed), asCALL_THISCALL},
		{"@T& setTranslation(const @V &in)", asMETHOD(M, setTranslation), asCALL_THISCALL},
		{"void transformBox(aabbox3df &inout) const", transformBoxMember, asCALL_THISCALL, unsafeOnly},
		{"void transformBoxEx(aabbox3df &inout) const", asMETHOD(M, transformBoxEx), asCALL_THISCALL, unsafeOnly},
		{"void transformVect(@V &inout) const", asMETHODPR(M, transformVect, (vector3df&) const, void), asCALL_THISCALL,
			unsafeOnly},
		{"void transformVect(@V &out, const @V &in) const",
			asMETHODPR(M, transformVect, (vector3df&, const vector3df&) const, void), asCALL_THISCALL},
		{"void translateVect(@V &inout) const", asMETHOD(M, translateVect), asCALL_THISCALL, unsafeOnly},
	};
	// Only methods here: the behaviour table is null with a count of zero, and the method count is
	// given explicitly.
	registerRows(engine, names, nullptr, 0, methods, sizeof(methods) / sizeof(methods[0]), nullptr, 0);
}

} // namespace

// The vector name comes from getVector3dTypeName for f32, so @V in the rows names the 3D vector
// type registered for floats. The fourth name is left empty.
void registerMatrix4(asIScriptEngine* engine)
{
	const std::string vectorName = getVector3dTypeName("f32");
	const SDeclNames names{"matrix4", "f32", vectorName, {}};
	registerMatrix4Operators(engine, names);
	registerMatrix4Queries(engine, names);
}

} // namespace orv::script
