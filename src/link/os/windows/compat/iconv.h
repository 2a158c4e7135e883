#pragma once

// The part of the iconv interface the program uses (the GBK conversions in shell/gbk_text.cpp),
// for the Windows build, where the C library has no iconv. It knows two conversions, between
// "CP936" (GBK as Windows' code page 936 defines it) and "UTF-8", and behaves as iconv does:
// it converts as far as it can and fails with errno EILSEQ at a sequence it cannot convert, EINVAL
// at a sequence cut off by the end of the input and E2BIG when the output is full, leaving the
// pointers at the first byte not converted. Only the Windows build puts this folder on the
// include path.
#include <cstddef>

typedef void* iconv_t;

iconv_t iconv_open(const char* to, const char* from);
size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft);
int iconv_close(iconv_t cd);
