#pragma once

// The two 8-bit code pages of recorder files: Windows-1251 (every layout) and DOS code page 866
// (the DOS layout of ONK-140 files). Texts inside the program are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::formats {

// Windows-1251 bytes to UTF-8. Every byte has a character (0x98, unassigned, becomes U+0098).
std::string cp1251ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1251 bytes. A character that Windows-1251 cannot hold becomes '?', and so does each
// byte of a malformed UTF-8 sequence.
std::string utf8ToCp1251(std::string_view text);

// In place, code page 866 to Windows-1251: every byte whose character Windows-1251 also holds becomes
// that character's Windows-1251 byte; any other byte (box drawing, for example) is left unchanged.
void DosToWin(std::uint8_t* buffer, std::size_t length);

// In place, Windows-1251 to code page 866, the same rule the other way round.
void WinToDos(std::uint8_t* buffer, std::size_t length);

// The Unicode character of each byte.
char16_t cp1251Char(std::uint8_t byte);
char16_t cp866Char(std::uint8_t byte);

}  // namespace zel::formats
