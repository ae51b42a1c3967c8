/*
 * Swaps the array add-on's natives for checked versions. registerScriptArray registers the add-on
 * through registerWithSwaps, which puts a generic native from here in place of each listed factory
 * or method. A changing native charges its element work to the script's time, then refuses if a
 * native is already using the array (mayChange), checks size and memory bounds (mayHold), and
 * calls the add-on under a CScriptArrayInUse mark. arraysInUse and refusals are file-wide state
 * shared by that mark, refuseWhileInUse and raisingRefusals. Sorts are passed on to sortArray and
 * sortArrayWith, which take the mark themselves.
 */
#include "script/ScriptArray.h"

#include "script/RegistrationSwap.h"
#include "script/ScriptBudget.h"
#include "script/ScriptArraySort.h"
#include "script/bindings/GeometryRegistrar.h"
#include "script/bindings/ScriptLimits.h"
#include "script/bindings/ScriptMemory.h"

#include <algorithm>

#include <scriptarray.h>

namespace orv::script {

using namespace AngelScript;

namespace {

// The type name every swap below is matched against.
const char* const ARRAY = "array<T>";

// Raised by refuseWhileInUse when a change is refused, and raised again by raisingRefusals after
// an add-on call that dropped it.
const char* const IN_USE = "The array cannot change while a call on it runs a script";

// The arrays natives are using, innermost last; a few at most.
std::vector<const CScriptArray*> arraysInUse;
// Counts the changes refused. The add-on's searches and comparisons drop an
// exception raised in the callback; the refusal is raised again once they return.
irr::u64 refusals = 0;

// Raises the refusal on the caller when a callback of `native` met one.
template <typename Native> void raisingRefusals(Native&& native)
{
	// The counter shows a refusal even when the add-on swallowed its exception. With refusals at 3
	// before the call, an opEquals that tried to resize the array leaves it at 4, so the exception
	// is raised once the call returns.
	const irr::u64 before = refusals;
	native();
	if (refusals != before)
		raiseScriptException(IN_USE);
}

// Whether an array of this element type may hold `count` elements. Handles
// count as pointers; objects and handles are also bounded in number, each
// being a reference.
bool mayHold(asIScriptEngine* engine, int elementTypeId, asQWORD count, bool constructsElements = true)
{
	// Reserving constructs nothing, so with constructsElements false only the byte bound applies.
	// For example, 1000 handles at 8 bytes each are 8000 bytes, compared with
	// EL_SCRIPT_ARRAY_BYTES.
	const bool isObject = (elementTypeId & asTYPEID_MASK_OBJECT) != 0;
	const SClientLimits& limits = getScriptLimits(engine);
	if (isObject && constructsElements && count > limits[EL_SCRIPT_ARRAY_OBJECTS])
		return false;
	return count * scriptArrayElementBytes(engine, elementTypeId) <= limits[EL_SCRIPT_ARRAY_BYTES];
}

// Growing to `count` elements, within the array's bound and what all
// scripts may hold; the exception says which one is reached.
bool mayHold(const CScriptArray& array, asQWORD count, bool constructsElements = true)
{
	// The per-array bounds are checked first, so a too-large count gets this message rather than a
	// memory refusal.
	asIScriptEngine* engine = array.GetArrayObjectType()->GetEngine();
	if (!mayHold(engine, array.GetElementTypeId(), count, constructsElements))
	{
		raiseScriptException("Too large array size");
		return false;
	}
	// Only the growth beyond the current size asks for memory and objects; shrinking always passes
	// here. Resizing 10 int32 elements to 15 asks for 5 * 4 = 20 bytes.
	const asQWORD size = array.GetSize();
	return count <= size ||
		(mayTakeScriptMemory((count - size) * scriptArrayElementBytes(engine, array.GetElementTypeId())) &&
			(!constructsElements || mayCollectScriptObjects(engine, array.GetElementTypeId(), count - size)));
}

// Changes the array, which no native may be using; the change itself may
// run scripts (elements' constructors, destructors, opAssign).
bool mayChange(CScriptArray& array)
{
	// True when the change may go on; refuseWhileInUse has already raised the exception when it
	// answers false.
	return !refuseWhileInUse(array);
}

CScriptArray* self(asIScriptGeneric* call)
{
	return static_cast<CScriptArray*>(call->GetObject());
}

// Work that reads or moves `count` elements without allocating (a search, a
// comparison, a copy into a buffer that holds it already, the shift of an
// insertion) is charged to the script's time by their bytes; what
// allocates is charged as it allocates.
void chargeElements(const CScriptArray& array, asQWORD count)
{
	chargeScriptWork(
		count * scriptArrayElementBytes(array.GetArrayObjectType()->GetEngine(), array.GetElementTypeId()));
}

// A sort compares each element about log2(count) times.
void chargeSort(const CScriptArray& array, asQWORD count)
{
	// Rounds is the smallest r with 2^r at least count. For 1000 elements r is 10 (1024), so 10000
	// element reads are charged. Counts of 0 or 1 still charge one round.
	asQWORD rounds = 1;
	while ((asQWORD(1) << rounds) < count)
		++rounds;
	chargeElements(array, count * rounds);
}

// The factories take the array's type first, as every template factory does.
CScriptArray* createIfItFits(asITypeInfo* type, asUINT length, void* value)
{
	// Returns null after raising, which the script sees as the exception. A null value creates
	// default elements, otherwise copies of value.
	if (!mayHold(type->GetEngine(), type->GetSubTypeId(), length))
	{
		raiseScriptException("Too large array size");
		return nullptr;
	}
	if (!mayTakeScriptMemory(asQWORD(length) * scriptArrayElementBytes(type->GetEngine(), type->GetSubTypeId())) ||
		!mayCollectScriptObjects(type->GetEngine(), type->GetSubTypeId(), length))
		return nullptr;
	return value ? CScriptArray::Create(type, length, value) : CScriptArray::Create(type, length);
}

void createOfLength(asIScriptGeneric* call)
{
	*static_cast<CScriptArray**>(call->GetAddressOfReturnLocation()) = createIfItFits(
		static_cast<asITypeInfo*>(call->GetArgAddress(0)), call->GetArgDWord(1), nullptr);
}

void createFilled(asIScriptGeneric* call)
{
	*static_cast<CScriptArray**>(call->GetAddressOfReturnLocation()) = createIfItFits(
		static_cast<asITypeInfo*>(call->GetArgAddress(0)), call->GetArgDWord(1), call->GetArgAddress(2));
}

void resize(asIScriptGeneric* call)
{
	// Refusing first means an array in use raises IN_USE rather than a size message. The mark
	// taken afterwards keeps element constructors and destructors run by Resize from changing the
	// array again.
	if (!mayChange(*self(call)) || !mayHold(*self(call), call->GetArgDWord(0)))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->Resize(call->GetArgDWord(0));
}

void reserve(asIScriptGeneric* call)
{
	// Passes false because a reserve allocates room without constructing elements.
	if (!mayChange(*self(call)) || !mayHold(*self(call), call->GetArgDWord(0), false))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->Reserve(call->GetArgDWord(0));
}

void insertValueAt(asIScriptGeneric* call)
{
	// Charged before the checks: the shift of every existing element is paid even when the insert
	// is then refused.
	chargeElements(*self(call), self(call)->GetSize());
	if (!mayChange(*self(call)) || !mayHold(*self(call), asQWORD(self(call)->GetSize()) + 1))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->InsertAt(call->GetArgDWord(0), call->GetArgAddress(1));
}

void insertArrayAt(asIScriptGeneric* call)
{
	// Both arrays are marked, so a script run while copying can change neither the target nor the
	// source.
	chargeElements(
		*self(call), asQWORD(self(call)->GetSize()) + static_cast<CScriptArray*>(call->GetArgAddress(1))->GetSize());
	CScriptArray& other = *static_cast<CScriptArray*>(call->GetArgAddress(1));
	if (!mayChange(*self(call)) || !mayHold(*self(call), asQWORD(self(call)->GetSize()) + other.GetSize()))
		return;
	const CScriptArrayInUse use(self(call));
	const CScriptArrayInUse useOther(&other);
	self(call)->InsertAt(call->GetArgDWord(0), other);
}

void insertLast(asIScriptGeneric* call)
{
	if (!mayChange(*self(call)) || !mayHold(*self(call), asQWORD(self(call)->GetSize()) + 1))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->InsertLast(call->GetArgAddress(0));
}

void removeAt(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	if (!mayChange(*self(call)))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->RemoveAt(call->GetArgDWord(0));
}

void removeLast(asIScriptGeneric* call)
{
	if (!mayChange(*self(call)))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->RemoveLast();
}

void removeRange(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	if (!mayChange(*self(call)))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->RemoveRange(call->GetArgDWord(0), call->GetArgDWord(1));
}

void assign(asIScriptGeneric* call)
{
	// The returned reference is set before any early return, so the script gets the array back
	// even when the assignment is refused or is a self-assignment.
	chargeElements(*self(call), static_cast<CScriptArray*>(call->GetArgAddress(0))->GetSize());
	CScriptArray& other = *static_cast<CScriptArray*>(call->GetArgAddress(0));
	*static_cast<CScriptArray**>(call->GetAddressOfReturnLocation()) = self(call);
	if (&other == self(call) || !mayChange(*self(call)) || !mayHold(*self(call), other.GetSize()))
		return;
	const CScriptArrayInUse use(self(call));
	const CScriptArrayInUse useOther(&other);
	*self(call) = other;
}

void findValue(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	// Holding elements keeps the handles alive while the add-on calls opEquals on them. Find's int
	// result is passed back bit for bit through the DWord cast.
	const CScriptArrayInUse use(self(call), true);
	raisingRefusals([call] { call->SetReturnDWord(static_cast<asDWORD>(self(call)->Find(call->GetArgAddress(0)))); });
}

void findValueFrom(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	const CScriptArrayInUse use(self(call), true);
	raisingRefusals([call] {
		call->SetReturnDWord(static_cast<asDWORD>(self(call)->Find(call->GetArgDWord(0), call->GetArgAddress(1))));
	});
}

void equals(asIScriptGeneric* call)
{
	chargeElements(
		*self(call), asQWORD(self(call)->GetSize()) + static_cast<CScriptArray*>(call->GetArgAddress(0))->GetSize());
	CScriptArray& other = *static_cast<CScriptArray*>(call->GetArgAddress(0));
	// Each array holds its own elements, so a comparison callback cannot free an object on either
	// side.
	const CScriptArrayInUse use(self(call), true);
	const CScriptArrayInUse useOther(&other, true);
	raisingRefusals([&] { call->SetReturnByte(*self(call) == other ? 1 : 0); });
}

void sortAscending(asIScriptGeneric* call)
{
	chargeSort(*self(call), self(call)->GetSize());
	// The whole array is charged even for range sorts. sortArray takes the in-use mark itself.
	if (mayChange(*self(call)))
		sortArray(self(call), 0, self(call)->GetSize(), true);
}

void sortDescending(asIScriptGeneric* call)
{
	chargeSort(*self(call), self(call)->GetSize());
	if (mayChange(*self(call)))
		sortArray(self(call), 0, self(call)->GetSize(), false);
}

void sortRangeAscending(asIScriptGeneric* call)
{
	// Charged on the full size, not the requested range, before sortArray checks the range.
	chargeSort(*self(call), self(call)->GetSize());
	if (mayChange(*self(call)))
		sortArray(self(call), call->GetArgDWord(0), call->GetArgDWord(1), true);
}

void sortRangeDescending(asIScriptGeneric* call)
{
	chargeSort(*self(call), self(call)->GetSize());
	if (mayChange(*self(call)))
		sortArray(self(call), call->GetArgDWord(0), call->GetArgDWord(1), false);
}

void sortWithLess(asIScriptGeneric* call)
{
	chargeSort(*self(call), self(call)->GetSize());
	if (mayChange(*self(call)))
		sortArrayWith(self(call), static_cast<asIScriptFunction*>(call->GetArgAddress(0)), call->GetArgDWord(1),
			call->GetArgDWord(2));
}

void reverse(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	if (!mayChange(*self(call)))
		return;
	const CScriptArrayInUse use(self(call));
	self(call)->Reverse();
}

void findReference(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	// FindByRef compares addresses and runs no script, so no mark is taken.
	call->SetReturnDWord(static_cast<asDWORD>(self(call)->FindByRef(call->GetArgAddress(0))));
}

void findReferenceFrom(asIScriptGeneric* call)
{
	chargeElements(*self(call), self(call)->GetSize());
	call->SetReturnDWord(static_cast<asDWORD>(self(call)->FindByRef(call->GetArgDWord(0), call->GetArgAddress(1))));
}

SRegistrationSwap method(const char* name, int parameterCount, asGENFUNC_t replacement, const char* holds = nullptr)
{
	// holds tells apart overloads with the same name and parameter count, such as insertAt with
	// "const T" or "array<T>".
	return {ARRAY, name, asBEHAVE_FACTORY, parameterCount, holds, replacement};
}

SRegistrationSwap factory(int parameterCount, asGENFUNC_t replacement)
{
	return {ARRAY, nullptr, asBEHAVE_FACTORY, parameterCount, nullptr, replacement};
}

} // namespace

CScriptArrayInUse::CScriptArrayInUse(CScriptArray* array, bool holdElements) : Array(array)
{
	// The reference keeps the array alive while the native runs, even if a callback drops the
	// script's last handle to it.
	Array->AddRef();
	arraysInUse.push_back(Array);
	// Only handle elements are held. Null handles are skipped, so Held may be shorter than the
	// array.
	if (!holdElements || (Array->GetElementTypeId() & asTYPEID_OBJHANDLE) == 0)
		return;
	HandleType = Array->GetArrayObjectType()->GetSubType();
	asIScriptEngine* engine = Array->GetArrayObjectType()->GetEngine();
	Held.reserve(Array->GetSize());
	for (asUINT i = 0; i < Array->GetSize(); ++i)
	{
		void* object = *static_cast<void**>(Array->At(i));
		if (!object)
			continue;
		engine->AddRefScriptObject(object, HandleType);
		Held.push_back(object);
	}
}

CScriptArrayInUse::~CScriptArrayInUse()
{
	asIScriptEngine* engine = Array->GetArrayObjectType()->GetEngine();
	for (void* object : Held)
		engine->ReleaseScriptObject(object, HandleType);
	// Searching from the back removes only the innermost entry, so a second mark on the same
	// array, as insertArrayAt of an array into itself takes, stays until its own guard ends.
	// std::next(at).base() is the forward iterator to the same element.
	const auto at = std::find(arraysInUse.rbegin(), arraysInUse.rend(), Array);
	if (at != arraysInUse.rend())
		arraysInUse.erase(std::next(at).base());
	Array->Release();
}

bool refuseWhileInUse(const CScriptArray& array)
{
	// A linear search; the list holds only the marks of natives currently on the stack.
	if (std::find(arraysInUse.begin(), arraysInUse.end(), &array) == arraysInUse.end())
		return false;
	// Counted before raising, so raisingRefusals can raise again what the add-on drops.
	++refusals;
	raiseScriptException(IN_USE);
	return true;
}

asUINT scriptArrayElementBytes(asIScriptEngine* engine, int elementTypeId)
{
	// Objects and handles are both held as a pointer in the buffer.
	if (elementTypeId & asTYPEID_MASK_OBJECT)
		return sizeof(void*);
	return static_cast<asUINT>(engine->GetSizeOfPrimitiveType(elementTypeId));
}

int registerScriptArray(asIScriptEngine* engine)
{
	const std::vector<SRegistrationSwap> swaps = {
		factory(2, createOfLength),
		factory(3, createFilled),
		method("resize", 1, resize),
		method("reserve", 1, reserve),
		method("insertAt", 2, insertValueAt, "const T"),
		method("insertAt", 2, insertArrayAt, "array<T>"),
		method("insertLast", 1, insertLast),
		method("removeAt", 1, removeAt),
		method("removeLast", 0, removeLast),
		method("removeRange", 2, removeRange),
		method("opAssign", 1, assign),
		method("find", 1, findValue),
		method("find", 2, findValueFrom),
		method("opEquals", 1, equals),
		method("sortAsc", 0, sortAscending),
		method("sortDesc", 0, sortDescending),
		method("sortAsc", 2, sortRangeAscending),
		method("sortDesc", 2, sortRangeDescending),
		method("sort", 3, sortWithLess),
		method("reverse", 0, reverse),
		method("findByRef", 1, findReference),
		method("findByRef", 2, findReferenceFrom),
	};
	// false keeps the add-on from registering array<T> as the default array type. The swaps that
	// matched no declaration come back, and their count is the result.
	const std::vector<SRegistrationSwap> unused = registerWithSwaps(
		engine, [](asIScriptEngine* filtered) { RegisterScriptArray(filtered, false); }, swaps);
	return static_cast<int>(unused.size());
}

} // namespace orv::script
