// The file lists of the content servers: one file a line, fields separated by "|", with the MD5,
// the name and the size at places that each kind of list fixes. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/foundation/download_task.h"

namespace Pexa::PexaSpace {

// Where a kind of list keeps its fields. A line with fewer fields than `fields` gives no file.
struct ListLayout {
  size_t md5;
  size_t name;
  size_t size;
  size_t fields;
  bool logShortLines;  // whether a line with too few fields is logged as an error
};

// "md5|name|size", the hot update's second generation.
inline constexpr ListLayout kMd5NameSize{0, 1, 2, 3, false};
// "x|md5|name|size", every other list.
inline constexpr ListLayout kTaggedMd5NameSize{1, 2, 3, 4, true};

struct ListEntry {
  std::string md5;
  std::string name;
  int64_t size = 0;
};

// The text key that the game receives for a list that cannot be read.
inline constexpr std::string_view kUnreadableList = PexaTextCode::CONGIF_FILE_DOWNLOAD_ERROR;

// A list with lines of which none names a file: an error page in place of the list, a list of the
// other layout, sizes that are no numbers. It is no list at all; taken for an empty one it would
// have every installed file deleted and the update reported done. Its message is kUnreadableList.
class UnreadableList : public FormatError {
 public:
  UnreadableList() : FormatError(std::string(kUnreadableList)) {}
};

// The files of a list's text, in line order. Lines end with "\n" or "\r\n"; empty lines and lines
// of too few fields are skipped, and so is a line whose size is no 64-bit decimal number, after
// the error log `badLineLog` (when given) and the parse failure. A text without lines is an empty
// list; one with lines of which none gives a file throws UnreadableList.
std::vector<ListEntry> ParseList(std::string_view text, const ListLayout& layout,
                                 std::string_view badLineLog = {});

// The entries with one for each name: the last line of a name wins, at the place of the first.
std::vector<ListEntry> LastOfEachName(std::vector<ListEntry> entries);

// The address of a listed name below a folder address: each "/"-separated part of the name
// escaped once, so that a "#", a "?" or a "%" in it reaches the server as part of the name. A
// backslash in the name separates parts too. The local file keeps the name as it stands.
std::string ListedNameUrl(std::string_view folderUrl, std::string_view name);

// The bean that fetches an entry from `url` into `folder`, with 3 retries; none when its name
// would lead outside the folder.
std::optional<DownloadBean> ToBean(const ListEntry& entry, std::string url, const fs::path& folder);

// The beans of the entries in their order, each fetched from `urlOf(name)`, or from nowhere
// without it, into `folder`; an entry whose name would lead outside the folder gives none. Throws
// UnreadableList when there are entries and none of them gives a bean.
using NameUrl = std::function<std::string(std::string_view name)>;
std::vector<DownloadBean> ToBeans(const std::vector<ListEntry>& entries, const NameUrl& urlOf,
                                  const fs::path& folder);

}  // namespace Pexa::PexaSpace
