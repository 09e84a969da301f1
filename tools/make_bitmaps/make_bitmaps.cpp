// Writes each of the library's own bitmaps as DIR/NAME.png.
#include <cstdio>
#include <string>

#include "library/ui/bitmaps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_make_bitmaps DIR\n");
    return 2;
  }
  int failed = 0;
  for (const std::string& name : korvel::ui::ResourceBitmapNames()) {
    std::string path = std::string(argv[1]) + "/" + name + ".png";
    if (!korvel::ui::DrawResourceBitmap(name).SavePng(path)) {
      std::fprintf(stderr, "kv_make_bitmaps: cannot write %s\n", path.c_str());
      failed = 1;
    }
  }
  return failed;
}
