// Writes each of the library's own bitmaps as DIR/NAME.png.
#include <cstdio>
#include <string>

#include "library/notes/note_editor.h"
#include "library/ui/bitmaps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_make_bitmaps DIR\n");
    return 2;
  }
  int failed = 0;
  // A picture that cannot be written is reported and turns the exit status to 1, but the rest are
  // still made.
  for (const std::string& name : korvel::ui::ResourceBitmapNames()) {
    std::string path = std::string(argv[1]) + "/" + name + ".png";
    if (!korvel::ui::DrawResourceBitmap(name).SavePng(path)) {
      std::fprintf(stderr, "kv_make_bitmaps: cannot write %s\n", path.c_str());
      failed = 1;
    }
  }
  // The note editor's toolbar, normal and disabled.
  for (const std::string& name : korvel::notes::ToolbarPictureNames()) {
    // These go to the same folder as the bitmaps above, so a name found in both lists would put
    // two pictures on one path.
    std::string path = std::string(argv[1]) + "/" + name + ".png";
    if (!korvel::notes::DrawToolbarPictureNamed(name).SavePng(path)) {
      std::fprintf(stderr, "kv_make_bitmaps: cannot write %s\n", path.c_str());
      failed = 1;
    }
  }
  return failed;
}
