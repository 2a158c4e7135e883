#include "pages/character/character_pages.h"

#include "pages/character/character_group.h"
#include "pages/character/favour_group.h"
#include "pages/character/party_group.h"
#include "shell/main_window.h"

CharacterPages InstallCharacterGroups(MainWindow& window, const EditorContext& context) {
  CharacterPages pages;
  pages.character = new CharacterGroup(context);
  pages.party = new PartyGroup(context);
  pages.favour = new FavourGroup(context);
  window.installGroup(QStringLiteral("人物基本属性"), pages.character);
  window.installGroup(QStringLiteral("队伍●时间"), pages.party);
  window.installGroup(QStringLiteral("好感度"), pages.favour);

  // The timers are members of the window and go before its child groups do, so a tick never
  // finds its group gone.
  window.characterRefresh().setTick([group = pages.character] { group->refresh(); });
  window.partyRefresh().setTick([party = pages.party, favour = pages.favour] {
    party->refresh();
    favour->refresh();
  });
  return pages;
}
