// ByteBuffer, Int2, DateTime and TimeKit for scripts.
#include <memory>

#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "core/byte_buffer.h"
#include "core/math/int_tuples.h"
#include "core/time_kit.h"

namespace Pexa::App::Lua {

namespace {

using QuolvanCore::ByteBuffer;
using QuolvanCore::DateTime;
using QuolvanCore::Int2;
namespace TimeKit = QuolvanCore::TimeKit;

// The class of TimeKit's functions, which has no objects.
struct TimeKitFunctions {};

void BindByteBuffer(lua_State* L) {
  using Buffer = std::shared_ptr<ByteBuffer>;
  Class<ByteBuffer>(L, "ByteBuffer")
      .Constructor([] { return std::make_shared<ByteBuffer>(); },
                   [](int32_t capacity) { return std::make_shared<ByteBuffer>(capacity); },
                   [](Bytes data) { return std::make_shared<ByteBuffer>(std::move(data)); },
                   [](Bytes data, int32_t index, int32_t length) {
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
          "WriteData",
          [](ByteBuffer& self, std::optional<ByteView> data) { self.WriteData(data); },
          [](ByteBuffer& self, std::optional<ByteView> data, int32_t pos, int32_t len) {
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
      .Method("Equals", [](const ByteBuffer& self, const ByteBuffer* other) {
        return other && self.Equals(*other);
      })
      .Method("GetHashCode", &ByteBuffer::GetHashCode)
      .Method("Clone", [](const ByteBuffer& self) { return std::make_shared<ByteBuffer>(self.Clone()); });
}

void BindInt2(lua_State* L) {
  Class<Int2>(L, "Int2")
      .Constructor([] { return Int2(); }, [](int32_t u, int32_t v) { return Int2(u, v); })
      .StaticProperty("zero", [] { return Int2::zero(); })
      .Field("u", &Int2::u)
      .Field("v", &Int2::v)
      .Field("isInit", &Int2::isInit)
      // Any other kind of value is a cast error, as for an untyped comparison.
      .Method("Equals", [](const Int2& self, const Int2* other) { return other && self == *other; },
              [](const Int2& self, std::string_view) -> bool {
                return self.Equals(std::any(std::string()));
              },
              [](const Int2& self, double) -> bool { return self.Equals(std::any(0.0)); },
              [](const Int2& self, bool) -> bool { return self.Equals(std::any(false)); })
      .Method("GetHashCode", &Int2::GetHashCode)
      .Method("ToString", &Int2::ToString)
      .Method("ToShortString", &Int2::ToShortString);
}

void BindTime(lua_State* L) {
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

}  // namespace

void BindCore(lua_State* L) {
  BindByteBuffer(L);
  BindInt2(L);
  BindTime(L);
}

}  // namespace Pexa::App::Lua
