/*
 * Lists the world map's places and lets one selector set the flag of the selected place or of all
 * places together. Selecting a place reads the flags from the game and refreshes both the selector
 * and the list texts. Choosing a state writes it through ApplyWorldMapState and then updates the
 * texts from the chosen state, without reading back. The sword-screen box writes nothing itself:
 * its click runs a hook that the owner has to set, and bulk states report through a second hook.
 */
#include "pages/character/world_map_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "link/game_watcher.h"
#include "link/prompt_sounds.h"
#include "shell/catalog_list_model.h"
#include "shell/catalog_models.h"

namespace {

// The state selector's entries; their spacing lines the check marks up in the list.
constexpr const char* kStateTexts[kWorldMapStateCount] = {
    "未开启不可前往 ",   "已开启不可前往  √", "已开启重复前往  √√",
    "御剑全开不可前往√", "御剑全开重复前往√√", "御剑全关",
};

// A place's text for flags 0, 1 and 2; other flags leave the text as it is.
std::optional<QString> PlaceText(const QString& name, int32_t flag) {
  switch (flag) {
    case 0:
      return name;
    case 1:
      return name + QStringLiteral("　√");
    case 2:
      return name + QStringLiteral("　　√√");
    default:
      // A failed block read arrives as -1, so the list keeps its last texts instead of showing the
      // places as unopened.
      return std::nullopt;
  }
}

// The list fills rows 0 to 6, the selector row 7 and the two boxes row 8.
constexpr int kEndingFrameRow = 9;

}  // namespace

WorldMapGroup::WorldMapGroup(const EditorContext& context, const CatalogModels& catalogs,
                             QWidget* parent)
    : QGroupBox(QStringLiteral("大地图"), parent), context_(context) {
  auto* grid = new QGridLayout(this);
  places_ = new QListWidget(this);
  places_->setAccessibleName(QStringLiteral("大地图地点"));
  for (const CatalogEntry& entry : catalogs.worldPlaces()->entries()) {
    // The bare names are kept because PlaceText appends marks; building on an item's current text
    // would pile them up with each refresh.
    placeNames_.push_back(entry.name);
    places_->addItem(entry.name);
  }
  grid->addWidget(places_, 0, 0, 7, 2);

  states_ = new QComboBox(this);
  states_->setAccessibleName(QStringLiteral("地点状态"));
  for (const char* text : kStateTexts) states_->addItem(QString::fromUtf8(text));
  states_->setCurrentIndex(-1);
  grid->addWidget(states_, 7, 0, 1, 2);

  swordScreenBox_ = new QCheckBox(QStringLiteral("界面开启"), this);
  freeFlightBox_ = new QCheckBox(QStringLiteral("自由御剑"), this);
  grid->addWidget(swordScreenBox_, 8, 0);
  grid->addWidget(freeFlightBox_, 8, 1);

  connect(places_, &QListWidget::currentRowChanged, this,
          [this](int place) { onPlaceSelected(place); });
  // activated fires on the user's choice alone, so the setCurrentIndex call in onPlaceSelected
  // does not write to the game. It also fires when the same entry is picked again.
  connect(states_, &QComboBox::activated, this, [this](int state) { onStateChosen(state); });
  connect(swordScreenBox_, &QCheckBox::clicked, this, [this](bool checkedNow) {
    // The magic-sword group's action decides the mark of both boxes; without it nothing changes.
    if (swordScreen_.click) {
      swordScreen_.click();
    } else {
      // Qt has already flipped the box when clicked arrives, so the negation restores the earlier
      // mark.
      swordScreenBox_->setChecked(!checkedNow);
    }
  });
  connect(freeFlightBox_, &QCheckBox::clicked, this, [this] { clickFreeFlight(); });
}

void WorldMapGroup::placeEndingFrame(QGroupBox* frame) {
  if (!frame) return;
  frame->setParent(this);
  static_cast<QGridLayout*>(layout())->addWidget(frame, kEndingFrameRow, 0, 1, 2);
  // setParent hides a widget, so without this call the frame would stay invisible.
  frame->show();
}

void WorldMapGroup::showSwordScreen(bool on) {
  swordScreenBox_->setChecked(on);
}

void WorldMapGroup::showPlaceFlag(int place, int32_t flag) {
  // Names and list items are filled together, so this one check covers both; it also stops the
  // loops over kWorldPlaceCount when the catalog is shorter.
  if (place < 0 || place >= places_->count()) return;
  if (const auto text = PlaceText(placeNames_[place], flag)) places_->item(place)->setText(*text);
}

void WorldMapGroup::onPlaceSelected(int place) {
  // The list reports -1 when no row is current; then nothing is read and just the sound plays.
  if (place >= 0) {
    const int32_t flag = ReadWorldPlaceFlag(context_.memory, context_.game, place);
    states_->setCurrentIndex(flag >= 0 && flag < kWorldMapStateCount ? flag : -1);
    const auto flags = ReadWorldPlaceFlags(context_.memory, context_.game);
    for (int i = 0; i < kWorldPlaceCount; ++i) showPlaceFlag(i, flags[i]);
  }
  context_.sounds.PlayOn();
}

void WorldMapGroup::onStateChosen(int state) {
  if (context_.game.gamePid < 1 || state < 0 || state >= kWorldMapStateCount) return;
  const int place = places_->currentRow();
  // Bulk states work without a selected place, so a missing row becomes an empty optional instead
  // of ending the call.
  const std::optional<int> selected = place >= 0 ? std::optional<int>(place) : std::nullopt;
  const auto chosen = static_cast<WorldMapState>(state);
  ApplyWorldMapState(context_.memory, context_.game, selected, chosen);
  if (const auto bulk = BulkStateOf(chosen)) {
    for (int i = 0; i < kWorldPlaceCount; ++i) showPlaceFlag(i, bulk->flag);
    showSwordScreen(bulk->swordScreenOn);
    if (swordScreen_.showChecked) swordScreen_.showChecked(bulk->swordScreenOn);
  } else if (selected) {
    // Entries 0 to 2 have the same number as the flag they set, so the entry can be passed on as
    // the flag.
    showPlaceFlag(*selected, state);
  }
  context_.sounds.PlayOn();
}

void WorldMapGroup::clickFreeFlight() {
  const bool allowed = ToggleFreeFlight(context_.memory, context_.game);
  // The mark follows the value just written: a mouse click has already flipped the box, a hotkey
  // has not.
  freeFlightBox_->setChecked(allowed);
  if (allowed) {
    context_.sounds.PlayOn();
  } else {
    context_.sounds.PlayOff();
  }
}
