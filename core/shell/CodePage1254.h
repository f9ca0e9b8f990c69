#pragma once
// Windows code page 1254 (Turkish), the single-byte encoding of the terminals, the settings file and the logs.
// Internally every text is UTF-8. The conversion is lossless both ways for every byte: the seven bytes
// the code page leaves undefined map to the C1 control characters of the same value, as Windows does.

#include <string>
#include <string_view>

namespace zet {

std::string utf8FromCp1254(std::string_view bytes);
// Characters without a 1254 byte become '?'.
std::string cp1254FromUtf8(std::string_view utf8);

// True when the bytes are valid UTF-8 (plain ASCII included).
bool isValidUtf8(std::string_view bytes);
// The length in bytes of the well-formed UTF-8 character at byte `pos` (1 for ASCII); 0 when the bytes
// there are none (a stray continuation byte, a cut or overlong sequence, a surrogate).
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);
// The first `count` characters of a UTF-8 text.
std::string utf8Left(std::string_view utf8, std::size_t count);
// `count` characters from character index `first` (0-based); shorter at the end of the text.
std::string utf8Mid(std::string_view utf8, std::size_t first, std::size_t count);
// The last `count` characters.
std::string utf8Right(std::string_view utf8, std::size_t count);

}  // namespace zet
