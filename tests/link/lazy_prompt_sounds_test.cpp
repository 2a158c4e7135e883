#include "link/lazy_prompt_sounds.h"

#include <gtest/gtest.h>
#include <link.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstring>

namespace {

// Whether a library whose file name holds `name` is mapped into this process.
bool LibraryLoaded(const char* name) {
  bool found = false;
  struct Search {
    const char* name;
    bool* found;
  } search{name, &found};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name && std::strstr(info->dlpi_name, s->name)) *s->found = true;
        return 0;
      },
      &search);
  return found;
}

// Lets the waves finish loading before the sounds go (see PromptSounds::Settled); at most ten
// seconds, a limit for a broken machine, not a measure.
void WaitUntilSettled(const PromptSounds& sounds) {
  const QDeadlineTimer deadline(10000);
  while (!sounds.Settled() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
}

TEST(LazyPromptSounds, QtMultimediaIsLoadedAtTheFirstSoundNotBefore) {
  // This test program links no Qt Multimedia of its own.
  ASSERT_FALSE(LibraryLoaded("libQt6Multimedia"));
  LazyPromptSounds sounds(QStringLiteral(VANTARU_SOUNDS_MODULE_FILE));
  EXPECT_FALSE(sounds.loaded());
  EXPECT_FALSE(LibraryLoaded("libQt6Multimedia"));
  EXPECT_FALSE(LibraryLoaded("libvantaru_prompt_sounds"));

  sounds.PlayOn();
  EXPECT_TRUE(sounds.loaded()) << sounds.failure().toStdString();
  EXPECT_TRUE(sounds.failure().isEmpty());
  EXPECT_TRUE(LibraryLoaded("libvantaru_prompt_sounds"));
  EXPECT_TRUE(LibraryLoaded("libQt6Multimedia"));
  sounds.PlayOff();  // the second sound comes from the module already loaded
  EXPECT_TRUE(sounds.loaded());
  WaitUntilSettled(sounds);
  EXPECT_TRUE(sounds.Settled());
}

TEST(LazyPromptSounds, AModuleThatCannotMakeTheSoundsLeavesTheProgramSilent) {
  const struct {
    const char* what;
    const char* path;
  } cases[] = {
      {"no such file", "/nonexistent/libvantaru_prompt_sounds.so"},
      {"a library without the sounds", "libc.so.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LazyPromptSounds sounds{QString::fromUtf8(c.path)};
    sounds.PlayOn();
    sounds.PlayOff();
    sounds.PlayOn();  // tried once; later sounds do not try again
    EXPECT_FALSE(sounds.loaded());
    EXPECT_FALSE(sounds.failure().isEmpty());
    EXPECT_TRUE(sounds.Settled());
  }
}

}  // namespace
