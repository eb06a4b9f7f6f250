#include "engine/scene/LineBreaker.h"

namespace sugar {
namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Punctuation that closes what comes before it and so never starts a line: a break goes
// before the character ahead of it instead.
bool closesLine(char32_t c) {
    switch (c) {
    case U'\u3001': // 、
    case U'\u3002': // 。
    case U'\uFF0C': // ，
    case U'\uFF0E': // ．
    case U'\uFF1A': // ：
    case U'\uFF1B': // ；
    case U'\uFF01': // ！
    case U'\uFF1F': // ？
    case U'\uFF09': // ）
    case U'\uFF3D': // ］
    case U'\uFF5D': // ｝
    case U'\u300D': // 」
    case U'\u300F': // 』
    case U'\u3011': // 】
    case U'\u3009': // 〉
    case U'\u300B': // 》
    case U'\u30FC': // ー
        return true;
    default:
        return false;
    }
}

// The end of [begin, end) without its trailing spaces.
size_t trimEnd(const std::u32string& text, size_t begin, size_t end) {
    while (end > begin && isSpace(text[end - 1])) --end;
    return end;
}

void breakParagraph(const std::u32string& text, size_t begin, size_t end, float maxWidth,
                    const LineBreaker::Measure& measure, std::vector<LineSpan>& out) {
    size_t lineStart = begin;
    size_t lastBreak = begin; // the latest place the line may end, begin when none
    size_t i = begin;
    while (i < end) {
        char32_t c = text[i];
        if (!isSpace(c) && i > lineStart) {
            if (LineBreaker::breaksAnywhere(c) && !closesLine(c)) lastBreak = i;
            if (measure(lineStart, i + 1) > maxWidth) {
                size_t cut = lastBreak > lineStart ? lastBreak : i;
                out.push_back({lineStart, trimEnd(text, lineStart, cut)});
                lineStart = cut;
                while (lineStart < end && isSpace(text[lineStart])) ++lineStart;
                lastBreak = lineStart;
                i = lineStart;
                continue;
            }
        }
        if ((isSpace(c) || LineBreaker::breaksAnywhere(c)) &&
            (i + 1 >= end || !closesLine(text[i + 1])))
            lastBreak = i + 1;
        ++i;
    }
    out.push_back({lineStart, trimEnd(text, lineStart, end)});
}

} // namespace

bool LineBreaker::breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || // CJK radicals, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) || // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF); // supplementary ideographs
}

std::vector<LineSpan> LineBreaker::breakLines(const std::u32string& text, float maxWidth,
                                              const Measure& measure) {
    std::vector<LineSpan> lines;
    size_t start = 0;
    for (;;) {
        size_t feed = text.find(U'\n', start);
        size_t stop = feed == std::u32string::npos ? text.size() : feed;
        if (maxWidth > 0)
            breakParagraph(text, start, stop, maxWidth, measure, lines);
        else
            lines.push_back({start, stop});
        if (feed == std::u32string::npos) break;
        start = feed + 1;
    }
    return lines;
}

} // namespace sugar
