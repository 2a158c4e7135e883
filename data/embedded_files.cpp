#include "data/embedded_files.h"

#include <QByteArray>
#include <QResource>
#include <QString>
#include <map>
#include <mutex>
#include <string>

namespace embedded {

std::string_view FileBytes(const char* path) {
  const QResource resource(QString::fromLatin1(path));
  if (!resource.isValid()) return {};
  // The files are stored uncompressed, so the bytes are read in place without a copy.
  if (resource.compressionAlgorithm() == QResource::NoCompression) {
    return {reinterpret_cast<const char*>(resource.data()), static_cast<size_t>(resource.size())};
  }
  // Should a file ever be stored compressed, it is unpacked once and kept.
  static std::mutex mutex;
  static std::map<std::string, QByteArray> unpacked;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [entry, added] = unpacked.try_emplace(path);
  if (added) entry->second = resource.uncompressedData();
  return {entry->second.constData(), static_cast<size_t>(entry->second.size())};
}

}  // namespace embedded
