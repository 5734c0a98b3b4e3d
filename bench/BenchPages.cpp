#include "BenchPages.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace {

bool exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The page generator: where the build says, or in a "shared" folder beside
// a folder above the source tree (a work tree of the repository).
std::string generator()
{
    if (exists(PW_GENPAGES))
        return PW_GENPAGES;
    std::string dir = PW_SOURCE_TREE;
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        const std::string candidate = dir + "/../shared/pages/genpages.py";
        if (exists(candidate))
            return candidate;
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return PW_GENPAGES;
}

} // namespace

std::string benchPage(const std::string& size)
{
    const std::string dir = PW_PAGES_DIR;
    const std::string path = dir + "/page_" + size + ".html";
    if (!exists(path)) {
        const std::string cmd = "python3 '" + generator() + "' '" + dir + "' >/dev/null";
        if (std::system(cmd.c_str()) != 0 || !exists(path))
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
