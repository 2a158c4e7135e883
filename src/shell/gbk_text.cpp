#include "shell/gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

bool IsLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

// One iconv conversion descriptor per direction and thread: opening one costs far more than a
// short conversion, and a descriptor keeps shift state, so threads must not share it.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on a byte sequence it cannot convert, `on_error` decides what to emit and
  // how many input bytes to skip.
  template <typename OnError>
  std::string Run(std::string_view in, OnError on_error) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    std::vector<char> buffer(in.size() * 4 + 16);
    while (src_left > 0) {
      char* dst = buffer.data();
      size_t dst_left = buffer.size();
      const size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer.data(), buffer.size() - dst_left);
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a cut-off sequence at the end): replace and step over.
      const size_t skip = on_error(out, std::string_view(src, src_left));
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

QString GbkToQString(std::string_view bytes) {
  thread_local Converter to_utf8("UTF-8", "CP936");
  const std::string utf8 = to_utf8.Run(bytes, [](std::string& out, std::string_view) {
    out += "\xEF\xBF\xBD";  // U+FFFD
    return size_t{1};
  });
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGbk(const QString& text) {
  thread_local Converter to_gbk("CP936", "UTF-8");
  const QByteArray utf8 = text.toUtf8();
  return to_gbk.Run(
      std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
      [](std::string& out, std::string_view rest) {
        out += '?';
        // Step over the whole UTF-8 sequence of the character GBK lacks.
        size_t length = 1;
        while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) {
          ++length;
        }
        return length;
      });
}

std::string_view GbkCut(std::string_view bytes, size_t max_bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t width =
        IsLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
    if (at + width > max_bytes) break;
    at += width;
  }
  return bytes.substr(0, at);
}
