/*
 * Builds the inventory page's two groups around one shared grid and connects them to a fake game,
 * recorded sounds and silent messages. Tests act through the helpers, which send real key events,
 * and then read the grid, the list or the game's memory.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include "fake_inventory_game.h"
#include "pages/items/inventory_group.h"
#include "pages/items/quantity_group.h"
#include "recording_prompt_sounds.h"
#include "shell/catalog_models.h"
#include "shell/message_presenter.h"

// Both groups of the inventory page on one quantity grid, against the fake game, shown
// offscreen so that keys and clicks reach them.
class InventoryGroupsTest : public testing::Test {
 protected:
  using G = FakeInventoryGame;
  using Item = G::Item;
  using Sound = RecordingPromptSounds::Sound;

  class SilentMessages final : public MessagePresenter {
   public:
    void Show(const QString&, const QString&) override {}
  };

  // Built on first use and shared by the tests, which only read it.
  static const CatalogModels& Catalogs() {
    static const CatalogModels catalogs;
    return catalogs;
  }
  static int32_t ItemId(int row) { return Catalogs().items()->idAt(row); }
  static QString ItemName(int row) { return Catalogs().items()->nameAt(row); }
  static int32_t MonsterId(int row) { return Catalogs().monsterCatalog().entry(row).id; }

  void SetUp() override {
    // The quantity group is constructed before the inventory group, so it can receive that group's
    // arrays only here.
    quantities.setArrays(&inventory.arrays());
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QTableWidget* table() { return quantities.grid().table(); }
  QListWidget* list() { return inventory.listWidget(); }
  QString Cell(int row, int column) { return quantities.grid().text(row, column); }
  void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Activates a list row as the user does: choose it, press Enter.
  void Activate(int row) {
    list()->setCurrentRow(row);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
  }

  // Declaration order matters: the context is built from the four members above it, and the
  // inventory group needs the grid of the quantity group.
  G game;
  RecordingPromptSounds sounds;
  SilentMessages messages;
  EditorContext context{game.memory, game.game, sounds, messages};
  QWidget window;
  QuantityGroup quantities{context, new QTableWidget(0, 3), &window};
  InventoryGroup inventory{context, Catalogs(), quantities.grid(), &window};
};
