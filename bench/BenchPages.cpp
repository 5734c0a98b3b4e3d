/*
 * Gives benchmarks the generated pages as a path or as bytes, making a file only when it is
 * absent. A missing page is produced by running the Python generator; the two derived variants
 * take its bytes, alter them in memory and keep the result beside it. An existing file is reused
 * without a look at its contents.
 */
#include "BenchPages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

std::string benchPage(const std::string& size)
{
    const std::string dir = PW_PAGES_DIR;
    const std::string path = dir + "/page_" + size + ".html";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        // The generator is told only the directory, not the size, so the second stat is what shows
        // whether it wrote this page.
        const std::string cmd = "python3 '" PW_GENPAGES "' '" + dir + "' >/dev/null";
        if (std::system(cmd.c_str()) != 0 || stat(path.c_str(), &st) != 0)
            throw std::runtime_error("cannot generate " + path);
    }
    return path;
}

std::string benchPageBytes(const std::string& size)
{
    std::ifstream in(benchPage(size), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// A page made of another's bytes, written once beside it.
std::string derivedPage(const std::string& path, const std::string& size, void (*make)(std::string&))
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return path;
    std::string bytes = benchPageBytes(size);
    make(bytes);
    // The final name appears only through the rename, so a run stopped during the write leaves no
    // half page for the stat above to accept.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + part);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace

std::string benchOneLinePage(const std::string& size)
{
    return derivedPage(std::string(PW_PAGES_DIR) + "/page_" + size + "_oneline.html", size, [](std::string& bytes) {
        for (char& c : bytes)
            if (c == '\n' || c == '\r')
                c = ' ';
    });
}

std::string benchLongLinesPage(const std::string& size)
{
    return derivedPage(std::string(PW_PAGES_DIR) + "/page_" + size + "_8k_lines.html", size, [](std::string& bytes) {
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\n')
                continue;
            // A break at offset 5000 becomes a blank; one at 8200 stays, and counting restarts at
            // 8201.
            if (i - lineStart < 8192)
                bytes[i] = ' ';
            else
                lineStart = i + 1;
        }
    });
}
