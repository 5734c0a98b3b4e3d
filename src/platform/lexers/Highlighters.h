#pragma once
// The set of highlighters the main window owns, one of each, the
// multi-language one wired to the others.

#include "CssHighlighter.h"
#include "HtmlHighlighter.h"
#include "JScriptHighlighter.h"
#include "MultiHighlighter.h"
#include "PerlHighlighter.h"
#include "PhpHighlighter.h"
#include "VBScriptHighlighter.h"
#include "XmlHighlighter.h"

#include <array>
#include <string>

namespace lex {

struct HighlighterSet {
    HighlighterSet();
    // Retires all eight before any is destroyed (see Highlighter::retire).
    ~HighlighterSet();
    HighlighterSet(const HighlighterSet&) = delete;
    HighlighterSet& operator=(const HighlighterSet&) = delete;

    HtmlHighlighter html;         // SynHTMLSyn1
    CssHighlighter css;           // SynCssSyn1
    JScriptHighlighter jscript;   // SynJScriptSyn1
    VBScriptHighlighter vbscript; // SynVBScriptSyn1
    PhpHighlighter php;           // SynPHPSyn1
    XmlHighlighter xml;           // SynXMLSyn1
    PerlHighlighter perl;         // SynPerlSyn1
    MultiHighlighter multi;       // SynMultiSyn1 (default html; css, jscript, vbscript blocks)

    // nullptr for LexerId::Count or a name that is none of the eight.
    Highlighter* byId(LexerId id);
    const Highlighter* byId(LexerId id) const;
    Highlighter* byName(const std::string& instanceName);
    const Highlighter* byName(const std::string& instanceName) const;

    // All eight in LexerId order.
    std::array<Highlighter*, 8> all();
};

} // namespace lex
