#pragma once
#include <string>

// Path of a generated test page ("100k", "1m", "10m", "50m"); the pages are
// written by genpages.py into the build tree on first use.
std::string benchPage(const std::string& size);
// The page's bytes.
std::string benchPageBytes(const std::string& size);
// The same page held on one line: every line break replaced by a blank.
std::string benchOneLinePage(const std::string& size);
// The same page with lines of 8 KB: line breaks replaced by blanks but one
// in every 8 KB or so.
std::string benchLongLinesPage(const std::string& size);
