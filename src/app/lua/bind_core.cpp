// ByteBuffer, Int2, DateTime, TimeKit and QVEvent for scripts.
#include <memory>

#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "core/byte_buffer.h"
#include "core/event.h"
#include "core/math/int_tuples.h"
#include "core/time_kit.h"

namespace Pexa::App::Lua {

// The keys that scripts give an event bus: integers, of an enumeration of their own.
enum class ScriptEvent : int64_t {};

// A script's event listener. The same Lua function gives the same listener while one lives, so
// that a script can remove or look for what it added.
struct Listener {
  // Wrapped in a type of its own so that listener arguments are read by Stack<Listener> below, and
  // not by the conversion used for ordinary function arguments.
  QuolvanCore::EventCallBack callback;
};

// Tells the binder how to read a Listener argument from the Lua stack.
template <>
struct Stack<Listener> {
  // Accepts Lua and C functions. A table with a __call metamethod is refused, and so is nil.
  static bool Is(lua_State* L, int index) { return lua_isfunction(L, index); }
  static Listener Get(lua_State* L, int index);
};

namespace {

// Both names are keys in the Lua registry, the second because luaL_newmetatable stores its table
// there, so they must differ from each other and from other keys in use.
constexpr const char* kListenersKey = "pexa.listeners";
constexpr const char* kListenerMetatable = "pexa.listener";

// Pushes the table from each Lua function to the listener made of it. Its keys are weak and its
// values hold the listener weakly, so it keeps nothing alive: the listener, while a bus holds it,
// keeps its function, and once no bus does, both can go.
void PushListenerTable(lua_State* L) {
  // lua_getfield leaves the table on the stack, which is already the result. Otherwise it has
  // pushed something else, which is popped before the table is made.
  if (lua_getfield(L, LUA_REGISTRYINDEX, kListenersKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_newtable(L);
  // The "k" mode makes the keys weak: an entry goes once its function is collected, and the table
  // itself does not keep the function alive.
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  // lua_setfield pops the value it stores, so the duplicate goes to the registry and the original
  // stays on top for the caller.
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, kListenersKey);
}

}  // namespace

// Looks the function up in the listener table and returns the recorded callback if it still lives;
// otherwise it makes a new one and records it weakly in place of the old. So AddEvent(5, f)
// followed by RemoveEvent(5, f) works on one and the same callback, because the bus held it in
// between.
Listener Stack<Listener>::Get(lua_State* L, int index) {
  using Callback = QuolvanCore::EventCallBack;
  using Weak = Callback::Weak;
  // A relative index would shift with the pushes below: -1 would name the listener table as soon
  // as that is pushed.
  index = lua_absindex(L, index);
  // Both returns leave values on the stack, which the guard is there to take off again.
  const StackGuard guard(L);
  PushListenerTable(L);
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  // Gives null when the function has no entry yet, so a first use falls through to making a
  // callback.
  if (const auto* held = static_cast<const Weak*>(luaL_testudata(L, -1, kListenerMetatable))) {
    // The entry may outlive its callback. Lock then gives an empty one, and a new callback is made
    // below.
    if (Callback live = held->Lock()) return {live};
  }
  // Drops the stale entry or the nil, leaving the listener table on top.
  lua_pop(L, 1);
  lua_pushvalue(L, index);
  // Reference takes the function just pushed off the stack and keeps it alive for as long as the
  // callback lives. Line by line from here the stack must hold the table first, or the final
  // lua_rawset would write elsewhere.
  const Callback callback = Function<void, const QuolvanCore::EventArgs&>(Reference(L));
  // Pushed again, now as the key of the new entry.
  lua_pushvalue(L, index);
  // Pushes the metatable in either case, but returns true only the first time in a Lua state, so
  // __gc is set once.
  if (luaL_newmetatable(L, kListenerMetatable)) {
    lua_pushcfunction(L, [](lua_State* state) {
      // Lua frees the memory of a userdata but knows nothing of C++ destructors, so the weak
      // pointer must be destroyed by hand.
      static_cast<Weak*>(lua_touserdata(state, 1))->~Weak();
      return 0;
    });
    lua_setfield(L, -2, "__gc");
  }
  // The weak pointer is built inside memory that Lua owns. The metatable is attached only
  // afterwards, so __gc cannot run on memory that holds no object yet.
  new (lua_newuserdatauv(L, sizeof(Weak), 0)) Weak(callback);
  // The stack is table, function, metatable, userdata. The swap puts the metatable on top, where
  // lua_setmetatable expects it, and lua_rawset then finds the function and userdata above the
  // table at -3.
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  lua_rawset(L, -3);
  // This is the one strong copy handed out. Unless the bus keeps it, the callback dies after the
  // call and its entry becomes stale.
  return {callback};
}

namespace {

using QuolvanCore::ByteBuffer;
using QuolvanCore::DateTime;
using QuolvanCore::Int2;
namespace TimeKit = QuolvanCore::TimeKit;

// The class of TimeKit's functions, which has no objects.
struct TimeKitFunctions {};

void BindByteBuffer(lua_State* L) {
  using Buffer = std::shared_ptr<ByteBuffer>;
  // The static `capacity` and the object's `Capacity` are two different properties that differ
  // only in case. Both static ones are read-only for scripts. Methods with several C++ overloads
  // go through lambdas, which pick one by its parameter types.
  Class<ByteBuffer>(L, "ByteBuffer")
      .Constructor([] { return std::make_shared<ByteBuffer>(); },
                   [](int32_t capacity) { return std::make_shared<ByteBuffer>(capacity); },
                   [](Bytes data) { return std::make_shared<ByteBuffer>(std::move(data)); },
                   [](Bytes data, int32_t index, int32_t length) {
                     // `data` is a copy of the script's string, so it can be moved into the
                     // buffer, and later writes do not reach the string.
                     return std::make_shared<ByteBuffer>(std::move(data), index, length);
                   })
      .StaticProperty("capacity", [] { return ByteBuffer::capacity; })
      .StaticProperty("maxDataLength", [] { return ByteBuffer::maxDataLength; })
      .Property("Top", &ByteBuffer::Top, &ByteBuffer::SetTop)
      .Property("Position", &ByteBuffer::Position, &ByteBuffer::SetPosition)
      .Property("Capacity", &ByteBuffer::Capacity, &ByteBuffer::SetCapacity)
      .Property("Length", &ByteBuffer::Length)
      .Field("bytesAvailable", &ByteBuffer::bytesAvailable)
      .Method("ToArray", &ByteBuffer::ToArray)
      .Method("GetArray", [](const ByteBuffer& self) { return self.GetArray(); })
      .Method("Read", [](const ByteBuffer& self, int32_t pos) { return self.Read(pos); })
      .Method(
          "Write", [](ByteBuffer& self, int32_t b, int32_t pos) { self.Write(b, pos); },
          [](ByteBuffer& self, ByteView data, int32_t pos, int32_t len) {
            self.Write(data, pos, len);
          })
      .Method("Clear", &ByteBuffer::Clear)
      .Method("WriteBoolean", &ByteBuffer::WriteBoolean)
      .Method("WriteByte", &ByteBuffer::WriteByte)
      .Method("WriteShort", &ByteBuffer::WriteShort)
      .Method("WriteChar", &ByteBuffer::WriteChar)
      .Method("WriteInt", &ByteBuffer::WriteInt)
      .Method("WriteFloat", &ByteBuffer::WriteFloat)
      .Method("WriteLong", &ByteBuffer::WriteLong)
      .Method("WriteDouble", &ByteBuffer::WriteDouble)
      .Method("WriteLength", &ByteBuffer::WriteLength)
      .Method(
          "WriteData", [](ByteBuffer& self, std::optional<ByteView> data) { self.WriteData(data); },
          [](ByteBuffer& self, std::optional<ByteView> data, int32_t pos, int32_t len) {
            // nil arrives as an empty optional, so a script can write an absent block as well as
            // an empty one, the counterpart of the nil that BytesRead gives back.
            self.WriteData(data, pos, len);
          })
      .Method("WriteString", &ByteBuffer::WriteString)
      .Method("WriteUtf", &ByteBuffer::WriteUtf)
      .Method("WriteUTFBytes", &ByteBuffer::WriteUTFBytes)
      .Method(
          "WriteBytes", [](ByteBuffer& self, ByteView b) { self.WriteBytes(b); },
          [](ByteBuffer& self, ByteView b, int32_t offset, int32_t len) {
            self.WriteBytes(b, offset, len);
          },
          [](ByteBuffer& self, const ByteBuffer& b, uint32_t offset, uint32_t len) {
            // Chosen when the source is another ByteBuffer and not a string. Its offset and length
            // are unsigned, unlike those of the string form.
            self.WriteBytes(b, offset, len);
          })
      .Method("BytesWrite", &ByteBuffer::BytesWrite)
      .Method("ReadBoolean", &ByteBuffer::ReadBoolean)
      .Method("ReadByte", &ByteBuffer::ReadByte)
      .Method("ReadUnsignedByte", &ByteBuffer::ReadUnsignedByte)
      .Method("ReadShort", &ByteBuffer::ReadShort)
      .Method("ReadUnsignedShort", &ByteBuffer::ReadUnsignedShort)
      .Method("ReadChar", &ByteBuffer::ReadChar)
      .Method("ReadInt", &ByteBuffer::ReadInt)
      .Method("ReadFloat", &ByteBuffer::ReadFloat)
      .Method("ReadLong", &ByteBuffer::ReadLong)
      .Method("ReadDouble", &ByteBuffer::ReadDouble)
      .Method("ReadLength", &ByteBuffer::ReadLength)
      .Method("ReadData", &ByteBuffer::ReadData)
      .Method("ReadString", &ByteBuffer::ReadString)
      .Method("ReadUtf", &ByteBuffer::ReadUtf)
      .Method("ReadUTFBytes", &ByteBuffer::ReadUTFBytes)
      .Method("ReadBytes", [](ByteBuffer& self, ByteBuffer& data, int32_t pos,
                              int32_t len) { self.ReadBytes(data, pos, len); })
      // Gives the buffer itself, or nil when `data` holds an absent block.
      .Method("BytesRead",
              [](Buffer self, ByteBuffer& data) { return self->BytesRead(data) ? self : nullptr; })
      .Method("ToString", &ByteBuffer::ToString)
      .Method("Equals", [](const ByteBuffer& self,
                           const ByteBuffer* other) { return other && self.Equals(*other); })
      .Method("GetHashCode", &ByteBuffer::GetHashCode)
      .Method("Clone",
              [](const ByteBuffer& self) { return std::make_shared<ByteBuffer>(self.Clone()); });
}

void BindInt2(lua_State* L) {
  // Equals compares with another Int2 by value and gives false for a null pointer. The remaining
  // overloads exist so that a string, number or boolean reaches the untyped comparison.
  Class<Int2>(L, "Int2")
      .Constructor([] { return Int2(); }, [](int32_t u, int32_t v) { return Int2(u, v); })
      .StaticProperty("zero", [] { return Int2::zero(); })
      .Field("u", &Int2::u)
      .Field("v", &Int2::v)
      .Field("isInit", &Int2::isInit)
      // Any other kind of value is a cast error, as for an untyped comparison.
      .Method(
          "Equals", [](const Int2& self, const Int2* other) { return other && self == *other; },
          [](const Int2& self, std::string_view) -> bool {
            // Only the type held by the std::any matters here, so the script's own text is not
            // passed on.
            return self.Equals(std::any(std::string()));
          },
          [](const Int2& self, double) -> bool { return self.Equals(std::any(0.0)); },
          [](const Int2& self, bool) -> bool { return self.Equals(std::any(false)); })
      .Method("GetHashCode", &Int2::GetHashCode)
      .Method("ToString", &Int2::ToString)
      .Method("ToShortString", &Int2::ToShortString);
}

void BindTime(lua_State* L) {
  // FromParts is bound twice because a function pointer carries no default arguments: the lambda
  // offers the form with a date alone and leaves the time to the C++ defaults.
  Class<DateTime>(L, "DateTime")
      .Static("FromParts", &DateTime::FromParts,
              [](int32_t year, int32_t month, int32_t day) {
                return DateTime::FromParts(year, month, day);
              })
      .Field("Ticks", &DateTime::Ticks)
      .Property("Year", &DateTime::Year)
      .Property("Month", &DateTime::Month)
      .Property("Day", &DateTime::Day)
      .Property("Hour", &DateTime::Hour)
      .Property("Minute", &DateTime::Minute)
      .Property("Second", &DateTime::Second)
      .Property("Millisecond", &DateTime::Millisecond)
      .Property("DayOfWeek", &DateTime::DayOfWeek)
      .Method("AddMilliseconds", &DateTime::AddMilliseconds)
      .Method("AddSeconds", &DateTime::AddSeconds)
      .Method("AddMinutes", &DateTime::AddMinutes);

  // TimeKit is a namespace, so an empty struct stands as the bound type; it has no constructor and
  // its members are all static. The two server times are loaded and stored as plain numbers, while
  // initTime can only be read.
  Class<TimeKitFunctions>(L, "TimeKit")
      .StaticProperty("initTime", [] { return TimeKit::initTime; })
      .StaticProperty(
          "LoginServerTime", [] { return TimeKit::LoginServerTime.load(); },
          [](int64_t value) { TimeKit::LoginServerTime = value; })
      .StaticProperty(
          "LastServerMillisecond", [] { return TimeKit::LastServerMillisecond.load(); },
          [](int64_t value) { TimeKit::LastServerMillisecond = value; })
      .Static("CurrentTimeMillis", &TimeKit::CurrentTimeMillis)
      .Static("CurrentTimeTicks", &TimeKit::CurrentTimeTicks)
      .Static("ModifyTime", &TimeKit::ModifyTime)
      .Static("GetNowUnixTime", &TimeKit::GetNowUnixTime)
      .Static("GetNowUnixTimeMillis", &TimeKit::GetNowUnixTimeMillis)
      .Static("GetSecondTime", &TimeKit::GetSecondTime)
      .Static("GetNowDateTime", &TimeKit::GetNowDateTime)
      .Static("GetWeekDay", &TimeKit::GetWeekDay)
      .Static("GetCurHour", &TimeKit::GetCurHour)
      .Static("GetWeekTimeOff",
              [](int32_t weekDay, std::optional<int32_t> hour, std::optional<int32_t> minute,
                 std::optional<int32_t> second) {
                // Parts left out count as 0: GetWeekTimeOff(3, 12) is passed on as 3, 12, 0, 0.
                // GetDateTime below treats a missing time in the same way.
                return TimeKit::GetWeekTimeOff(weekDay, hour.value_or(0), minute.value_or(0),
                                               second.value_or(0));
              })
      .Static("GetDateTime",
              [](std::optional<int32_t> time) { return TimeKit::GetDateTime(time.value_or(0)); })
      .Static("GetDateTimeMillis", &TimeKit::GetDateTimeMillis)
      .Static("GetDateTimeMin", &TimeKit::GetDateTimeMin)
      .Static("GetFirstDayOfMonth", &TimeKit::GetFirstDayOfMonth)
      .Static("GetLastDayOfMonth", &TimeKit::GetLastDayOfMonth);
}

void BindEvents(lua_State* L) {
  using QuolvanCore::EventArgs;
  using QuolvanCore::QVEvent;
  // The enumeration names no values, but its underlying type is fixed as int64_t, so every integer
  // from a script is a valid key.
  constexpr auto key = [](int64_t type) { return static_cast<ScriptEvent>(type); };
  Class<QVEvent>(L, "QVEvent")
      .Constructor([] { return std::make_shared<QVEvent>(); })
      // Called after every dispatch of every bus with the key's number and the arguments.
      .StaticWriteOnly("CSDispatchEventHandler",
                       [](std::function<void(int64_t, const EventArgs&)> handler) {
                         // Cleared first, so passing nil removes the handler. There is one handler
                         // for all buses, and setting a new one replaces the old.
                         QVEvent::CSDispatchEventHandler = nullptr;
                         if (!handler) return;
                         QVEvent::CSDispatchEventHandler = [handler](QuolvanCore::EnumKey type,
                                                                     const EventArgs& args) {
                           // The handler gets the bare number of the key, without the enumeration
                           // it came from.
                           handler(type.Value(), args);
                         };
                       })
      .Method("AddEvent", [key](QVEvent& self, int64_t type,
                                Listener listener) { self.AddEvent(key(type), listener.callback); })
      .Method(
          "RemoveEvent",
          [key](QVEvent& self, int64_t type, Listener listener) {
            // The three forms remove ever more: one listener under a key, then whatever is under a
            // key, then everything. For the first, the script must pass the same function object
            // that it added; a function with the same text written a second time is a different
            // one.
            self.RemoveEvent(key(type), listener.callback);
          },
          [key](QVEvent& self, int64_t type) { self.RemoveEvent(key(type)); },
          [](QVEvent& self) { self.RemoveEvent(); })
      .Method("DispatchEvent",
              [key](QVEvent& self, int64_t type, std::optional<EventArgs> args) {
                // Arguments that are nil or left out become a default EventArgs, so listeners
                // still receive an object.
                self.DispatchEvent(key(type), args.value_or(EventArgs()));
              })
      .Method("DispatchEventAsyn",
              [key](QVEvent& self, int64_t type, std::optional<EventArgs> args) {
                // Handles missing arguments as DispatchEvent does.
                self.DispatchEventAsyn(key(type), args.value_or(EventArgs()));
              })
      .Method(
          "ContainedEvent",
          [key](const QVEvent& self, int64_t type) { return self.ContainedEvent(key(type)); },
          [key](const QVEvent& self, int64_t type, Listener listener) {
            // A function that no bus holds gets a fresh callback here, which matches nothing that
            // was added and is dropped after the call.
            return self.ContainedEvent(key(type), listener.callback);
          })
      .Method("GetEventCount", &QVEvent::GetEventCount)
      .Method("Update", [](QVEvent& self) { self.Update(); })
      .Method("Dispose", [](QVEvent& self) { self.Dispose(); });
}

}  // namespace

// The four groups name no base classes of one another, so their order is free.
void BindCore(lua_State* L) {
  BindByteBuffer(L);
  BindInt2(L);
  BindTime(L);
  BindEvents(L);
}

}  // namespace Pexa::App::Lua
