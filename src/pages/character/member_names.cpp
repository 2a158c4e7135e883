/*
 * Decodes fixed UTF-8 literals into a new QString on each call; a slot outside the table gives a
 * null string.
 */
#include "pages/character/member_names.h"

namespace {

constexpr const char* kMemberNames[kNamedMemberCount] = {"石头", "小禾", "青竹", "阿远", "云舟"};
constexpr const char* kCompanionName = "毛球";

}  // namespace

QString MemberName(int slot) {
  if (slot < 0 || slot >= kNamedMemberCount) return {};
  return QString::fromUtf8(kMemberNames[slot]);
}

QString CompanionName() {
  return QString::fromUtf8(kCompanionName);
}
