// Splits a text into lines for the labels: at every line feed, and, given a width, wherever
// the next word would not fit. Words break at spaces; CJK text (no spaces between words) may
// break between any two of its characters, except before closing punctuation ("。", "，", "）",
// "”"), which stays with the character before it, and after opening punctuation ("（", "「",
// "“"), which goes down with the character after it. A CJK paragraph whose last line would be a
// single character (with any closing punctuation) takes the character before it down too, when
// that fits and leaves the line before more than one. A word wider than the whole line breaks
// inside.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sugar {

// One line: the code points [begin, end) of the text, without the spaces it broke at.
struct LineSpan {
    size_t begin = 0, end = 0;
    bool operator==(const LineSpan&) const = default;
};

class LineBreaker {
public:
    // The width of the code points [begin, end) in the label's units.
    using Measure = std::function<float(size_t begin, size_t end)>;

    // The lines of the text; maxWidth <= 0 breaks at line feeds only. Carriage returns are
    // left to the caller (labels drop them before).
    static std::vector<LineSpan> breakLines(const std::u32string& text, float maxWidth,
                                            const Measure& measure);
    // Whether a line may break before and after the character (CJK ideographs, kana, hangul,
    // full-width forms).
    static bool breaksAnywhere(char32_t c);
};

} // namespace sugar
