/*
 * Checks static helpers that read and write numbers and text at an index in a byte array, then
 * checksums and MD5 digests against known values. The array helpers hold no cursor: the caller
 * passes the index each time, and a range outside the array raises RangeError. Byte order is
 * big-endian unless the last argument is true.
 */
#include "core/bytes_utils.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "base/error.h"
#include "core/checksum_util.h"
#include "core/md5_utils.h"
#include "support/temporary_folder.h"

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;

TEST(BytesUtils, ReadsAndWritesInEitherByteOrder) {
  Bytes bytes(8);
  BytesUtils::WriteInt(0x01020304, bytes, 0);
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 4, 0, 0, 0, 0));
  EXPECT_EQ(BytesUtils::ReadInt(bytes), 16909060);
  BytesUtils::WriteInt(0x01020304, bytes, 4, true);
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 4, 4, 3, 2, 1));
  EXPECT_EQ(BytesUtils::ReadInt(bytes, 4, true), 0x01020304);

  // Leaves FF FE 03 04 in front, so one pair reads as -2, 65534 or, little-endian, 0xFEFF, and the
  // unsigned int takes in the older 03 04.
  BytesUtils::WriteShort(-2, bytes, 0);
  EXPECT_EQ(BytesUtils::ReadShort(bytes, 0), -2);
  EXPECT_EQ(BytesUtils::ReadUnsignedShort(bytes), 65534);
  EXPECT_EQ(BytesUtils::ReadUnsignedShort(bytes, 0, true), 0xFEFF);
  EXPECT_EQ(BytesUtils::ReadUint(bytes), 0xFFFE0304u);

  BytesUtils::WriteLong(1, bytes, 0);
  EXPECT_THAT(bytes, ElementsAre(0, 0, 0, 0, 0, 0, 0, 1));
  EXPECT_EQ(BytesUtils::ReadLong(bytes, 0), 1);
  BytesUtils::WriteBoolean(true, bytes, 2);
  EXPECT_TRUE(BytesUtils::ReadBoolean(bytes, 2));
  EXPECT_EQ(BytesUtils::ReadUnsignedByte(bytes, 2), 1);
}

TEST(BytesUtils, FloatsTravelAsWholeNumbersRoundedToEven) {
  Bytes bytes(8);
  // The value is stored as an integer, not as IEEE bits, and ties go to the even neighbour: 2.5
  // becomes 2, 3.5 becomes 4 and -1.5 becomes -2. Fractions are lost for good.
  BytesUtils::WriteFloat(2.5f, bytes, 0);
  EXPECT_THAT(bytes, ElementsAre(0, 0, 0, 2, 0, 0, 0, 0));
  EXPECT_EQ(BytesUtils::ReadFloat(bytes, 0), 2.0f);
  BytesUtils::WriteFloat(3.5f, bytes, 0);
  EXPECT_EQ(BytesUtils::ReadInt(bytes), 4);
  BytesUtils::WriteDouble(-1.5, bytes, 0);
  EXPECT_THAT(bytes, ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE));
  EXPECT_EQ(BytesUtils::ReadDouble(bytes, 0), -2.0);
  EXPECT_THROW(BytesUtils::WriteFloat(NAN, bytes, 0), RangeError);
  // 2147483648 is INT32_MAX + 1 and is refused although a double's slot has eight bytes; NaN has
  // no integer form.
  EXPECT_THROW(BytesUtils::WriteDouble(2147483648.0, bytes, 0), RangeError);
}

TEST(BytesUtils, IndexesOutsideTheArrayThrowAndStoreNothing) {
  Bytes bytes(4, 9);
  // Four bytes from index 1 would need index 4. The final check shows that no partial write
  // happened before the raise.
  EXPECT_THROW(BytesUtils::WriteInt(0, bytes, 1), RangeError);
  EXPECT_THROW(BytesUtils::WriteByte(0, bytes, -1), RangeError);
  EXPECT_THROW(BytesUtils::ReadLong(bytes, 0), RangeError);
  EXPECT_THROW(BytesUtils::ReadShort(bytes, INT32_MAX), RangeError);
  EXPECT_THAT(bytes, ElementsAre(9, 9, 9, 9));
}

TEST(BytesUtils, Utf8) {
  EXPECT_EQ(BytesUtils::GetUtfLength("a中"), 4);
  // Counts four UTF-16 units from index 1: one byte for a, three for 中 and four for the surrogate
  // pair, 8 in all.
  EXPECT_EQ(BytesUtils::GetUtfLength(u"xa中😀", 1, 4), 8);
  EXPECT_THROW(BytesUtils::GetUtfLength(u"ab", 1, 2), RangeError);
  Bytes data(6);
  BytesUtils::WriteUtf(u"a中", 1, 1, data, 0);
  BytesUtils::WriteUtf("ab", data, 3);
  EXPECT_THAT(data, ElementsAre(0xE4, 0xB8, 0xAD, 'a', 'b', 0));
  // Two bytes do not fit at index 5 of 6.
  EXPECT_THROW(BytesUtils::WriteUtf("ab", data, 5), RangeError);
  EXPECT_EQ(BytesUtils::ReadUtf(data, 0, 3), "中");
  EXPECT_EQ(BytesUtils::ReadUtf(Bytes{'a', 0xFF}), "a\uFFFD");
  EXPECT_EQ(BytesUtils::WriteUtf("é"), (Bytes{0xC3, 0xA9}));
}

TEST(ChecksumUtil, Adler32AndCrc32) {
  const Bytes abc{'a', 'b', 'c'};
  EXPECT_EQ(ChecksumUtil::Adler32({}), 1u);
  // The low sum is 1 + 97 + 98 + 99 = 295 (0x127), and the high one adds its running values, 98 +
  // 196 + 295 = 589 (0x24D).
  EXPECT_EQ(ChecksumUtil::Adler32(abc), 0x024D0127u);
  EXPECT_EQ(ChecksumUtil::Adler32(abc, 1, 1), ChecksumUtil::Adler32(Bytes{'b'}));
  EXPECT_EQ(ChecksumUtil::Adler32(abc, UINT32_MAX, 2), 1u);
  EXPECT_THROW(ChecksumUtil::Adler32(abc, 2, 2), RangeError);

  const Bytes digits = ToBytes("123456789");
  EXPECT_EQ(ChecksumUtil::Crc32(digits, 0, 9), 0xCBF43926u);
  EXPECT_EQ(ChecksumUtil::Crc32(digits, 0, 0), 0u);
  // Crc32 takes a start and an exclusive end, so 5 to 2 is an empty range with checksum 0, and 2
  // to 5 covers "345". An end past the data raises.
  EXPECT_EQ(ChecksumUtil::Crc32(digits, 5, 2), 0u);
  EXPECT_EQ(ChecksumUtil::Crc32(digits, 2, 5), ChecksumUtil::Crc32(ToBytes("345"), 0, 3));
  EXPECT_THROW(ChecksumUtil::Crc32(digits, 0, 10), RangeError);
  EXPECT_EQ(ChecksumUtil::MakeCrcTable()[1], 0x77073096u);
}

TEST(MD5Utils, OfBytesTextsAndFiles) {
  using Misc::MD5Utils::GetMD5;
  EXPECT_EQ(GetMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(GetMD5(std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(GetMD5(Bytes{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");

  Testing::TemporaryFolder folder;
  const std::filesystem::path file = folder.Path() / "a.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // hashed.
  std::ofstream(file) << "abc";
  EXPECT_EQ(GetMD5(file), "900150983cd24fb0d6963f7d28e17f72");
  // A name with a leading dot gives nullopt even though no such file was created, whereas the
  // other missing file raises IoError.
  EXPECT_EQ(GetMD5(folder.Path() / ".hidden"), std::nullopt);  // not even opened
  EXPECT_THROW(GetMD5(folder.Path() / "missing"), IoError);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
