/*
 * Manages what a JSON value owns, and converts and compares values. Strings, arrays and objects
 * are held by pointer, either to a heap node or to one placed in a JsonArena behind a small
 * header, and m_InArena says which. JsonArenaValues makes the placed nodes through Place; Release
 * later sends them to Drop and deletes the heap ones. Copies go to the heap, so they do not depend
 * on the source's arena.
 */
#include "orvia/net/JsonValue.h"

#include "orvia/net/JsonObject.h"

#include <stdexcept>

namespace Orvia
{

namespace
{

// A placed string, array or object is preceded by its arena, for the release to find.
struct ArenaHeader
{
    JsonArena* arena;
};
// The node directly follows the header, so the header's size must keep the arena's alignment.
static_assert(sizeof(ArenaHeader) % JsonArena::kAlignment == 0);

// The arena must be unsealed, as Allocate returns nullptr afterwards and the result is used
// unchecked. The reference is added last, so a constructor that throws leaves none behind.
template <class T, class Source> T* Place(JsonArena& arena, Source&& source)
{
    void* memory = arena.Allocate(sizeof(ArenaHeader) + sizeof(T));
    auto* header = new (memory) ArenaHeader{&arena};
    T* node = new (header + 1) T(std::forward<Source>(source));
    arena.AddRef();
    return node;
}

const size_t kShortCapacity = std::string().capacity();

JsonArena* ArenaOf(void* node) { return (static_cast<ArenaHeader*>(node) - 1)->arena; }

// When ReleaseWhole succeeds, the node and its arena are already gone and neither may be used
// again.
template <class T> void Drop(T* node) noexcept
{
    JsonArena* arena = ArenaOf(node);
    if (arena->ReleaseWhole())
        return;
    arena->Touch(); // released value by value from here on, never whole in the middle
    // Nested drops find this batch active and add to its count. An array of three placed strings
    // with its list in the arena gives back five references in one atomic step: the strings'
    // three, the list allocator's and the array's own.
    JsonArena::ReleaseBatch batch(arena);
    node->~T();
    arena->Unref();
}

} // namespace

JsonValue JsonValue::Placed(Kind kind, void* node) noexcept
{
    JsonValue v;
    if (kind == Kind::String)
        v.m_String = static_cast<std::string*>(node);
    else if (kind == Kind::Array)
        v.m_Array = static_cast<Array*>(node);
    else
        v.m_Object = static_cast<JsonObject*>(node);
    v.m_Kind = kind;
    v.m_InArena = true;
    return v;
}

// Only for a value with m_InArena set: a heap node has no header in front of it to read.
void JsonValue::TouchArena() noexcept
{
    void* node = m_Kind == Kind::String  ? static_cast<void*>(m_String)
                 : m_Kind == Kind::Array ? static_cast<void*>(m_Array)
                                         : static_cast<void*>(m_Object);
    ArenaOf(node)->Touch();
}

JsonValue JsonArenaValues::String(JsonArena& arena, std::string&& text)
{
    // Capacity beyond that of an empty string means a separate heap buffer, which only the
    // string's destructor frees, so the arena must not be released whole.
    if (text.capacity() > kShortCapacity)
        arena.NoteHeapOwned();
    return JsonValue::Placed(JsonValue::Kind::String, Place<std::string>(arena, std::move(text)));
}

JsonValue JsonArenaValues::Array(JsonArena& arena, JsonValue::Array&& elements)
{
    return JsonValue::Placed(JsonValue::Kind::Array, Place<JsonValue::Array>(arena, std::move(elements)));
}

JsonValue JsonArenaValues::Object(JsonArena& arena, JsonObject&& object)
{
    // Members gathered on the heap (repeated names), or a lookup table to come.
    if (object.m_Members.get_allocator().GetArena() != &arena || object.Size() > JsonObject::kLinearLimit)
        arena.NoteHeapOwned();
    return JsonValue::Placed(JsonValue::Kind::Object, Place<JsonObject>(arena, std::move(object)));
}

// Only the node is new on the heap: moving the list brings its allocator along, so the elements
// may still lie in an arena and keep it alive.
JsonValue::JsonValue(Array value) : m_Kind(Kind::Array) { m_Array = new Array(std::move(value)); }

JsonValue::JsonValue(JsonObject value) : m_Kind(Kind::Object) { m_Object = new JsonObject(std::move(value)); }

void JsonValue::InitString(std::string value)
{
    m_String = new std::string(std::move(value));
    m_Kind = Kind::String;
}

JsonValue::JsonValue(const JsonValue& other) { CopyFrom(other); }

// This value must hold nothing yet, since its old content is not released. The kind is set last,
// so a failed allocation does not leave a kind that claims a node.
void JsonValue::CopyFrom(const JsonValue& other)
{
    switch (other.m_Kind)
    {
    case Kind::String:
        m_String = new std::string(*other.m_String);
        break;
    case Kind::Array:
        m_Array = new Array(*other.m_Array);
        break;
    case Kind::Object:
        m_Object = new JsonObject(*other.m_Object);
        break;
    default:
        m_Bits = other.m_Bits;
        break;
    }
    m_Kind = other.m_Kind;
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other)
    {
        // The copy comes first because the other value may be an element inside this one, and
        // because a failed copy then leaves this value unchanged.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void JsonValue::Release() noexcept
{
    switch (m_Kind)
    {
    case Kind::String:
        if (m_InArena)
            Drop(m_String);
        else
            delete m_String;
        break;
    case Kind::Array:
        if (m_InArena)
            Drop(m_Array);
        else
            delete m_Array;
        break;
    case Kind::Object:
        if (m_InArena)
            Drop(m_Object);
        else
            delete m_Object;
        break;
    default:
        break;
    }
    // With the kind reset, a second Release does nothing.
    m_Kind = Kind::None;
    m_InArena = false;
}

const JsonValue& JsonValue::Expect(Kind kind) const
{
    if (m_Kind != kind)
        throw std::logic_error("JsonValue: the value is of another kind");
    return *this;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 gives 9007199254740992. Kinds that are not
// numbers, numeric strings included, give 0.
double JsonValue::ToDouble() const
{
    switch (m_Kind)
    {
    case Kind::Int32:
        return m_Int32;
    case Kind::Int64:
        return static_cast<double>(m_Int64);
    case Kind::UInt64:
        return static_cast<double>(m_UInt64);
    case Kind::Float:
        return m_Float;
    case Kind::Double:
        return m_Double;
    default:
        return 0.0;
    }
}

int64_t JsonValue::ToInt64() const
{
    // Converting a double outside the int64_t range is undefined, so the limits are tested first.
    // The bound is 2^63, as INT64_MAX itself has no exact double. NaN, the one value unequal to
    // itself, gives 0, and fractions are cut toward zero: -2.7 gives -2.
    auto fromFloating = [](double d) -> int64_t {
        if (!(d == d))
            return 0;
        if (d >= 9.2233720368547758e18)
            return INT64_MAX;
        if (d <= -9.2233720368547758e18)
            return INT64_MIN;
        return static_cast<int64_t>(d);
    };
    switch (m_Kind)
    {
    case Kind::Int32:
        return m_Int32;
    case Kind::Int64:
        return m_Int64;
    case Kind::UInt64:
        return m_UInt64 > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(m_UInt64);
    case Kind::Float:
        return fromFloating(m_Float);
    case Kind::Double:
        return fromFloating(m_Double);
    default:
        return 0;
    }
}

// A null result means either a missing key or a value that is not an object.
const JsonValue* JsonValue::Find(std::string_view key) const
{
    return m_Kind == Kind::Object ? m_Object->Find(key) : nullptr;
}

// Kinds must match exactly, so an Int32 of 1 differs from a Double of 1.0. Objects compare their
// member lists in order: {"a":1,"b":2} differs from {"b":2,"a":1}. A NaN is unequal even to
// itself.
bool operator==(const JsonValue& a, const JsonValue& b)
{
    if (a.m_Kind != b.m_Kind)
        return false;
    switch (a.m_Kind)
    {
    case JsonValue::Kind::None:
    case JsonValue::Kind::Undefined:
        return true;
    case JsonValue::Kind::Bool:
        return a.m_Bool == b.m_Bool;
    case JsonValue::Kind::Int32:
        return a.m_Int32 == b.m_Int32;
    case JsonValue::Kind::Int64:
        return a.m_Int64 == b.m_Int64;
    case JsonValue::Kind::UInt64:
        return a.m_UInt64 == b.m_UInt64;
    case JsonValue::Kind::Float:
        return a.m_Float == b.m_Float;
    case JsonValue::Kind::Double:
        return a.m_Double == b.m_Double;
    case JsonValue::Kind::String:
        return *a.m_String == *b.m_String;
    case JsonValue::Kind::Array:
        return *a.m_Array == *b.m_Array;
    case JsonValue::Kind::Object:
        return *a.m_Object == *b.m_Object;
    }
    return false;
}

} // namespace Orvia
