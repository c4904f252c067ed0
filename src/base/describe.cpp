#include "base/describe.h"

#include "base/text.h"

namespace Pexa::Detail {

Type BlankType(const std::type_info& id) {
  Type type{.id = &id};
  const std::string name = id == typeid(std::string) ? "string" : Demangled(id.name());
  type.full_name = ReplaceAll(ReplaceAll(name, "(anonymous namespace)::", ""), "::", ".");
  type.name = type.full_name.substr(type.full_name.rfind('.', type.full_name.find('<')) + 1);
  return type;
}

}  // namespace Pexa::Detail
