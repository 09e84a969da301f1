#pragma once
// Image and sound settings name files relative to the program directory (the directory of the
// library's own file).  A value keeps its stored form, backslashes included, until a file is
// opened; reading puts the program directory before a relative value, writing takes it off again.
#include <string>
#include <string_view>

// The program directory with its trailing "/".
const std::string& ProgramDirectory();
// Replaces it (hosts that keep their data elsewhere, tests); a trailing "/" is added.
void SetProgramDirectory(std::string directory);

// "/..." (Linux), "X:..." (a drive), "\\server\..." and a quoted value count as absolute.
bool IsAbsoluteSettingPath(std::string_view value);
// The read rule: an empty or absolute value is kept, any other gets the program directory
// in front.
std::string AbsoluteSettingPath(std::string_view value);
// The write rule: a value under the program directory is written relative to it (".\Sounds\x.wav",
// backslashes as the file has always stored them); anything else unchanged.
std::string RelativeSettingPath(std::string_view value);
// The path to open: backslashes become "/".
std::string OpenableSettingPath(std::string_view value);
