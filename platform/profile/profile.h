#pragma once
// Private-profile (INI) files with the behaviour Windows gives them.
//
// - Section and key names compare case-insensitively; the first section of a name wins.
// - Values are read trimmed of surrounding blanks; a value quoted with matching ' or " loses
//   its quotes.  A missing file, section or key yields the default (trailing blanks removed).
// - "\r\n" and "\n" files read alike; writes keep the file's own line ends ("\r\n" for a new file)
//   and leave every other line (comments, blank lines, other sections) byte for byte.
// - A write replaces the whole file atomically: a temporary file in the same folder is written,
//   flushed to disk and renamed over the original, so a crash leaves the old or the new file.
// - Lists (section names, key names, a section's lines) come back as strings that each end in
//   a NUL, followed by one more NUL.
//
// Paths are ordinary "/" paths; a relative path is relative to the working folder.
#include <cstdint>

// Copies the value of key in section into buffer (at most size - 1 characters, NUL-terminated)
// and returns the number of characters copied.  A null section lists the section names, a null
// key lists the keys of section; when such a list does not fit, the last name is cut, the
// buffer ends in two NULs and the result is size - 2.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* buffer, std::uint32_t size, const char* file);

// The decimal integer at the start of the value (after blanks, with an optional sign); the
// default when the key is missing or its value empty; 0 when the value starts with no digit.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file);

// Sets key in section to value, adding the section (at the end of the file) or the key (after
// the section's last key) when missing, and creating the file.  A null value deletes the key;
// a null key deletes the whole section.  Line breaks would let a value write other keys, so a
// value is cut at its first line break and a section or key name holding one is refused.
// Returns false when the file could not be written (the old file is then unchanged).
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

// The section's lines ("key=value", or the bare key), as a list; the result counts as above.
std::uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, std::uint32_t size, const char* file);

// Replaces every line of the section by the "key=value" strings of data (a list as above),
// adding the section when missing.  Null data deletes the section.
bool WritePrivateProfileSectionA(const char* section, const char* data, const char* file);

// The names of all sections, as a list; the result counts as above.
std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t size, const char* file);
