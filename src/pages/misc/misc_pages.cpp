/*
 * Builds the registry group, nests it in the miscellany group, puts that into the window with its
 * refresh tick, and returns the pointers that the hotkey registration binds to.
 */
#include "pages/misc/misc_pages.h"

#include "link/hotkeys_renewal.h"
#include "link/process_memory.h"
#include "link/write_journal.h"
#include "pages/misc/misc_group.h"
#include "pages/misc/registry_group.h"
#include "shell/lock_switch.h"
#include "shell/main_window.h"

MiscPages InstallMiscGroups(MainWindow& window, const EditorContext& context,
                            GameRegistry& registry) {
  MiscPages pages;
  pages.registry = new RegistryGroup(registry, context.sounds);
  // Without a journal the registry group hands its changes to nobody.
  if (WriteJournal* journal = context.memory.journal()) pages.registry->journalTo(*journal);
  pages.misc = new MiscGroup(context, pages.registry);
  window.installGroup(QStringLiteral("杂项修改"), pages.misc);
  // Captures the pointer by value because `pages` is gone when a tick comes.
  window.miscRefresh().setTick([group = pages.misc] { group->refresh(); });
  return pages;
}

void RegisterMiscHotkeys(const MiscPages& pages, HotkeyActions& actions) {
  MiscGroup* misc = pages.misc;
  actions.Register(
      "misc.state_time_lock", [=] { misc->stateTimeLock().toggle(); }, misc);
  actions.Register(
      "misc.skip_dialogue", [=] { misc->clickSkipDialogue(); }, misc);
}
