/*
 * Turns a source's embedded bytes and layout into a parsed catalog.
 */
#include "shell/catalog_layouts.h"

Catalog LoadCatalog(const CatalogSource& source) {
  return Catalog(embedded::FileBytes(source.path), source.layout);
}
