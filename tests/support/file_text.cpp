/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged; a failure writes nothing
 * or reads "".
 */
#include "tests/support/file_text.h"

#include <fstream>
#include <sstream>

void WriteFileText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
