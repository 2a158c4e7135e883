// The catalog texts the simulated game fills its definition tables from, compiled into the
// program at build time (see embed_catalogs.cmake) so that it runs on its own.
#pragma once

#include <cstddef>

namespace sim {

struct EmbeddedCatalog {
  const char* file_name;  // as in the data directory, e.g. "item_catalog.txt"
  const unsigned char* bytes;
  std::size_t size;
};

extern const EmbeddedCatalog kEmbeddedCatalogs[];
extern const std::size_t kEmbeddedCatalogCount;

}  // namespace sim
