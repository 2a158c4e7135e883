// The window's face on Windows: the first installed face of a Chinese Windows, else any face
// that covers Chinese (under Wine the system's own); nothing where the platform names none.
#include "shell/application_font.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationFontTest, TheFirstPreferredInstalledFaceElseAnyThatCoversChinese) {
  const QStringList windows = {"Microsoft YaHei UI", "Microsoft YaHei", "SimSun"};
  const auto chinese = [](const QString& family) {
    return family.contains(QStringLiteral("WenQuanYi")) || family.contains(QStringLiteral("Sim"));
  };
  struct Case {
    QStringList preferred;
    QStringList installed;
    std::optional<QString> family;
  };
  const Case cases[] = {
      // A Chinese Windows: the interface face, whatever the order of the installed list.
      {windows, {"Arial", "SimSun", "Microsoft YaHei UI", "Tahoma"}, "Microsoft YaHei UI"},
      {windows, {"Arial", "SimSun", "Microsoft YaHei"}, "Microsoft YaHei"},
      // The installed list's spelling counts; letter case does not decide.
      {windows, {"Tahoma", "simsun"}, "simsun"},
      // Under Wine: none of them, the system's Chinese face (never a vertical "@" face).
      {windows, {"Tahoma", "@WenQuanYi Zen Hei", "WenQuanYi Zen Hei"}, "WenQuanYi Zen Hei"},
      {windows, {"Tahoma", "Arial"}, std::nullopt},
      // Linux names no faces: fontconfig's choice stands.
      {{}, {"WenQuanYi Zen Hei"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationFontFamily(c.preferred, c.installed, chinese), c.family)
        << c.installed.join(',').toStdString();
  }
}

}  // namespace
