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
    case U'\u3015': // 〕
    case U'\u3017': // 〗
    case U'\u301F': // 〟
    case U'\u30FC': // ー
    case U'\u30FB': // ・
    case U'\u2019': // ’
    case U'\u201D': // ”
    case U'\u2026': // …
    case U'\u2025': // ‥
    case U'\uFF5E': // ～
        return true;
    default:
        return false;
    }
}

// Punctuation that opens what comes after it and so never ends a line: it goes down with the
// character after it.
bool opensLine(char32_t c) {
    switch (c) {
    case U'\uFF08': // （
    case U'\uFF3B': // ［
    case U'\uFF5B': // ｛
    case U'\u300C': // 「
    case U'\u300E': // 『
    case U'\u3010': // 【
    case U'\u3008': // 〈
    case U'\u300A': // 《
    case U'\u3014': // 〔
    case U'\u3016': // 〖
    case U'\u301D': // 〝
    case U'\u2018': // ‘
    case U'\u201C': // “
        return true;
    default:
        return false;
    }
}

// Whether a line may end between text[at - 1] and text[at]: after spaces, and on either side of
// a CJK character, but never with closing punctuation after the break nor opening punctuation
// before it.
bool mayBreakAt(const std::u32string& text, size_t at) {
    const char32_t before = text[at - 1], after = text[at];
    if (closesLine(after)) return false;
    if (isSpace(before)) return true;
    if (opensLine(before)) return false;
    return LineBreaker::breaksAnywhere(before) || LineBreaker::breaksAnywhere(after);
}

// The end of [begin, end) without its trailing spaces.
size_t trimEnd(const std::u32string& text, size_t begin, size_t end) {
    while (end > begin && isSpace(text[end - 1])) --end;
    return end;
}

// The start of the line after a break at `at`: the spaces there go.
size_t skipSpaces(const std::u32string& text, size_t at, size_t end) {
    while (at < end && isSpace(text[at])) ++at;
    return at;
}

// A last line that is one CJK character, with nothing but closing punctuation after it.
bool isLoneCharacter(const std::u32string& text, LineSpan line) {
    if (line.end <= line.begin || !LineBreaker::breaksAnywhere(text[line.begin]) ||
        closesLine(text[line.begin]))
        return false;
    for (size_t i = line.begin + 1; i < line.end; ++i)
        if (!closesLine(text[i])) return false;
    return true;
}

void breakParagraph(const std::u32string& text, size_t begin, size_t end, float maxWidth,
                    const LineBreaker::Measure& measure, std::vector<LineSpan>& out) {
    const size_t first = out.size();
    size_t lineStart = begin;
    size_t lastBreak = begin; // the latest place the line may end, begin when none
    size_t i = begin;
    while (i < end) {
        if (!isSpace(text[i]) && i > lineStart && measure(lineStart, i + 1) > maxWidth) {
            size_t cut = lastBreak > lineStart ? lastBreak : i;
            out.push_back({lineStart, trimEnd(text, lineStart, cut)});
            lineStart = skipSpaces(text, cut, end);
            lastBreak = lineStart;
            i = lineStart;
            continue;
        }
        ++i;
        if (i < end && i > lineStart && mayBreakAt(text, i)) lastBreak = i;
    }
    out.push_back({lineStart, trimEnd(text, lineStart, end)});

    // A CJK paragraph whose last line is a single character takes the one before it down too
    // (or more, to the line before's latest break), when that still fits and leaves the line
    // before more than one character.
    if (out.size() - first < 2 || !isLoneCharacter(text, out.back())) return;
    LineSpan& before = out[out.size() - 2];
    for (size_t at = before.end - 1; at > before.begin + 1; --at) {
        if (!mayBreakAt(text, at)) continue;
        const size_t start = skipSpaces(text, at, end);
        if (measure(start, out.back().end) <= maxWidth) {
            before.end = trimEnd(text, before.begin, at);
            out.back().begin = start;
        }
        break;
    }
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
