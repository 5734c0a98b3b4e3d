// Lexing speed over the generated pages, line by line with the state carried.
// links: pw_lexers

#include "BenchPages.h"
#include "Highlighters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Offsets into the text, not a copy; the line break is not counted in length.
struct Line {
    std::size_t start, length;
};

// "a\nb" gives {0,1} and {2,1}. A text ending in a break gets a last empty line, "a\n" giving
// {0,1} and {2,0}, and an empty text gives one empty line. Setting e to the text's size at the end
// puts pos one past it, which ends the loop.
std::vector<Line> splitLines(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t e = text.find('\n', pos);
        if (e == std::string::npos)
            e = text.size();
        lines.push_back({pos, e - pos});
        pos = e + 1;
    }
    return lines;
}

// Read on first use and kept for the whole process, so the benchmarks share one copy and the
// reference stays valid.
const std::string& page10m()
{
    static const std::string text = benchPageBytes("10m");
    return text;
}

// A few hundred lines of code in the language of each highlighter,
// repeated to about 2 MB.
std::string codeSample(lex::LexerId id)
{
    std::string unit;
    switch (id) {
    case lex::LexerId::Css:
        unit = "/* card */\n.card > h2 { font: bold 1.2em/1.4 \"DejaVu Sans\", sans-serif; color: #c0c0c0; }\n"
               "@media (max-width: 800px) { .card { padding: 4px 8px; margin: 0 auto !important; } }\n"
               "#tbl td:nth-child(2n) { background: rgba(200, 220, 255, 0.4) url(img/bg.png) no-repeat; }\n";
        break;
    case lex::LexerId::JScript:
        unit = "// toggles\n(function () {\n  'use strict';\n  var el = document.getElementById('sec-1');\n"
               "  for (var i = 0; i < rows.length; i++) { rows[i].addEventListener('click', f, false); }\n"
               "  var re = /<[^>]+>/g; /* block\n  comment */ x = a / b + 0x1F * 1.5e3;\n})();\n";
        break;
    case lex::LexerId::VBScript:
        unit = "' greeting\nDim x, y : x = MsgBox(\"He said \"\"hi\"\"\", vbOKOnly)\n"
               "If x = 1 Then\n  y = &HFF + 12.5 * Len(\"abc\")\nElse\n  Call Foo(x) ' call\nEnd If\n";
        break;
    case lex::LexerId::Php:
        unit = "<div class=\"row\"><?php\n// list\nforeach ($items as $k => $v) {\n"
               "  echo \"<li>$k: $v</li>\"; /* item */ $n = $n + 0x1F;\n}\n?></div>\n";
        break;
    case lex::LexerId::Xml:
        unit = "<?xml version=\"1.0\"?>\n<r:root xmlns:r=\"urn:x\" id='7'>\n  <item n=\"1\">a &amp; b</item>\n"
               "  <!-- note -->\n  <![CDATA[<x>]]>\n</r:root>\n";
        break;
    case lex::LexerId::Perl:
        unit = "# count\nmy %seen; my @w = qw(a b c);\nforeach my $line (<STDIN>) {\n"
               "  next if $line =~ /^\\s*#/; $line =~ s/foo/bar/gi;\n  $seen{$1}++ if $line =~ m{(\\w+)};\n}\n"
               "print <<\"END\";\nTotal: $n\nEND\n";
        break;
    default:
        // 2u << 20 is 2097152 bytes; ids without a sample of their own get that much of the start
        // of the 10 MB page.
        return page10m().substr(0, 2u << 20);
    }
    std::string s;
    // Whole units are appended, so the result never ends inside a construct and passes 2 MB by
    // less than one unit.
    while (s.size() < (2u << 20))
        s += unit;
    return s;
}

// The common timed loop. Splitting and the first reservation happen before it, so that lexing is
// what gets measured.
void lexText(benchmark::State& state, const lex::Highlighter& h, const std::string& text)
{
    const std::vector<Line> lines = splitLines(text);
    std::vector<lex::Token> toks;
    toks.reserve(4096);
    for (auto _ : state) {
        // Every pass starts from state 0 and hands each line's end state to the next, so a comment
        // left open on one line is continued on the following one. The order of the lines
        // therefore matters.
        lex::State st = 0;
        std::size_t count = 0;
        for (const Line& l : lines) {
            // Clearing keeps the capacity, so the vector stops allocating once it has grown to the
            // longest token list.
            toks.clear();
            st = h.lexLine(text.data() + l.start, l.length, st, toks);
            count += toks.size();
        }
        // Keeps the compiler from dropping the work, as the results are not used otherwise.
        benchmark::DoNotOptimize(st);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_MultiPage10m(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the set is built only once.
    static lex::HighlighterSet set;
    lexText(state, set.multi, page10m());
}
BENCHMARK(BM_MultiPage10m)->Unit(benchmark::kMillisecond);

void BM_HtmlPage10m(benchmark::State& state)
{
    static lex::HighlighterSet set;
    lexText(state, set.html, page10m());
}
BENCHMARK(BM_HtmlPage10m)->Unit(benchmark::kMillisecond);

void BM_Language(benchmark::State& state)
{
    static lex::HighlighterSet set;
    const auto id = static_cast<lex::LexerId>(state.range(0));
    // Samples are made on first use and kept by id, so repeated calls lex the same text. The
    // argument indexes this array directly and must stay below 8.
    static std::string samples[8];
    std::string& s = samples[state.range(0)];
    if (s.empty())
        s = codeSample(id);
    state.SetLabel(set.byId(id)->name());
    lexText(state, *set.byId(id), s);
}
// Both ends are included, so the ids 1 to 6 are run, each labelled with its highlighter's name.
BENCHMARK(BM_Language)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// One 10 MB line: no state per line, the worst case for long-line handling.
void BM_MultiOneLine10m(benchmark::State& state)
{
    static lex::HighlighterSet set;
    // Blanks replace the breaks one for one, so the byte count, and with it the throughput,
    // compares directly with the line-by-line run.
    static const std::string line = [] {
        std::string s = page10m();
        for (char& c : s)
            if (c == '\n')
                c = ' ';
        return s;
    }();
    std::vector<lex::Token> toks;
    for (auto _ : state) {
        toks.clear();
        // The whole page is one call from state 0, and the returned state is used only to keep the
        // call alive.
        benchmark::DoNotOptimize(set.multi.lexLine(line.data(), line.size(), 0, toks));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_MultiOneLine10m)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
