// A written manual page read back as a reader's browser reads it: the page
// parsed strictly by python3's html.parser, every img checked against its
// file (a PNG whose width gives the stated width by the 0.75 rule, at most
// 800). The script prints "pictures <n>" and fails below `least` pictures.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

inline constexpr const char* kManualPageCheck = R"(import html.parser, os, struct, sys
root, page_name, least = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.images = []
    def handle_starttag(self, tag, attrs):
        if tag == 'img':
            self.images.append(dict(attrs))
page = Page()
page.feed(open(os.path.join(root, page_name), encoding='utf-8').read())
page.close()
shown = 0
for img in page.images:
    if 'src' not in img:
        continue
    path = os.path.join(root, img['src'])
    with open(path, 'rb') as f:
        head = f.read(24)
    assert head[:8] == b'\x89PNG\r\n\x1a\n', path
    width = struct.unpack('>I', head[16:20])[0]
    assert int(img['width']) == min(800, round(0.75 * width)), (path, width, img['width'])
    shown += 1
assert shown >= least, shown
print('pictures', shown)
)";

// Runs the check on <root>/<page>, the script written to `script`; the
// script's exit status (0: the page and its pictures are sound).
inline int CheckManualPage(const std::filesystem::path& root, const std::string& page, int least,
                           const std::filesystem::path& script) {
  { std::ofstream(script) << kManualPageCheck; }
  const std::string command =
      "python3 '" + script.string() + "' '" + root.string() + "' '" + page + "' " + std::to_string(least);
  return std::system(command.c_str());
}

}  // namespace testsupport
