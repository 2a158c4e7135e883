// Start-up cost of the catalogs: splitting the nine compiled-in catalogs and building every
// list model, and handing the models to as many selectors and lists as the pages have.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <cstdio>
#include <memory>
#include <vector>

#include "shell/catalog_models.h"

namespace {

// The selectors and lists of the pages, by the model they show.
struct Fill {
  CatalogListModel* (CatalogModels::*model)() const;
  int selectors;
  int lists;
};
constexpr Fill kFills[] = {
    {&CatalogModels::itemsWithNoItem, 16, 0}, {&CatalogModels::items, 4, 2},
    {&CatalogModels::itemModels, 1, 0},       {&CatalogModels::skills, 21, 0},
    {&CatalogModels::magicSwordSkills, 1, 0}, {&CatalogModels::skillList, 0, 1},
    {&CatalogModels::enemyModels, 1, 1},      {&CatalogModels::storyPoints, 0, 1},
    {&CatalogModels::sideStories, 0, 1},      {&CatalogModels::worldPlaces, 0, 1},
    {&CatalogModels::enemyKinds, 1, 0},
};

void BM_BuildCatalogModels(benchmark::State& state) {
  for (auto _ : state) {
    CatalogModels models;
    benchmark::DoNotOptimize(models.items());
  }
}
BENCHMARK(BM_BuildCatalogModels)->Unit(benchmark::kMillisecond);

// Creating the 45 selectors and 7 lists alone, the baseline for the next one.
void BM_CreateSelectors(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (const Fill& fill : kFills) {
      for (int i = 0; i < fill.selectors; ++i) widgets.push_back(std::make_unique<QComboBox>());
      for (int i = 0; i < fill.lists; ++i) widgets.push_back(std::make_unique<QListView>());
    }
    benchmark::DoNotOptimize(widgets.data());
  }
}
BENCHMARK(BM_CreateSelectors)->Unit(benchmark::kMillisecond);

// The same widgets, each given its shared model: the fill is the difference.
void BM_CreateAndFillSelectors(benchmark::State& state) {
  const CatalogModels models;
  for (auto _ : state) {
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (const Fill& fill : kFills) {
      CatalogListModel* model = (models.*fill.model)();
      for (int i = 0; i < fill.selectors; ++i) {
        auto box = std::make_unique<QComboBox>();
        box->setModel(model);
        widgets.push_back(std::move(box));
      }
      for (int i = 0; i < fill.lists; ++i) {
        auto list = std::make_unique<QListView>();
        list->setModel(model);
        widgets.push_back(std::move(list));
      }
    }
    benchmark::DoNotOptimize(widgets.data());
  }
}
BENCHMARK(BM_CreateAndFillSelectors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // The program builds the models once, cold: that first build is what start-up pays.
    QElapsedTimer timer;
    timer.start();
    const CatalogModels models;
    std::printf("first CatalogModels build (cold): %.2f ms\n", timer.nsecsElapsed() / 1e6);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
