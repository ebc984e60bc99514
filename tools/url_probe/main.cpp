// url_probe: reads one URL a line on standard input and writes, for each, one
// JSON object a line on standard output: what the URL parser made of it and
// whether the navigation filter admits it. A developer's tool, never shipped.
#include <iostream>
#include <string>

#include "report.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main() {
#ifdef _WIN32
  // Bytes in and out as they are: no CRLF translation, no end at Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CRLF input
    std::cout << url_probe::report(line) << '\n';
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
