// The game's texts are written in UTF-8 in the sources and handed to the kit
// as CP932 (Shift-JIS) bytes. Each literal is converted once, on first use,
// into a fixed static arena; later calls return the same bytes.
#pragma once

#include <cstddef>

// CP932 bytes of a UTF-8 string literal (or any string that lives for the
// whole run: the cache is keyed by its address). Exits with a message if the
// text has a letter CP932 lacks or the arena is full: both are faults of the
// game's own sources.
const char* Sjis(const char* utf8);

// The cache behind Sjis, for other once-only conversions of the game's own
// texts: convert(source, out, capacity) gives the bytes written or -1. The
// result is kept by the source's address and the conversion; a failed
// conversion exits with `fault` (the text is a fault of the game's sources).
using TextConversion = int (*)(const char* source, char* out, size_t capacity);
const char* ConvertOnce(const char* source, TextConversion convert, const char* fault);

// Converts into a caller's buffer; returns the length written, or -1 when
// the text cannot be converted or does not fit (out is then empty).
int Utf8ToCp932(const char* utf8, char* out, size_t capacity);
