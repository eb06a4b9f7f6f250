// Reading the fields of the game's own texts: a list split at a delimiter, and the leading
// integer of a field the way C's atoi reads it. Plain functions with no engine behind them, so
// the adventure's rules (Classes/passmode/rules/) read their rows with the same code as the
// screens and the coins dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Splits the text at every `delimiter`, in order. An empty text gives an empty list, and a
// trailing delimiter adds no empty element ("a,,b," gives "a", "", "b").
std::vector<std::string> splitString(const std::string& text, char delimiter);

// The leading decimal integer of a text the way C's atoi reads it: blanks skipped, an optional
// sign, then digits; no digits gives 0. Out-of-range values stop at the int limits instead of
// being undefined.
int leadingInteger(const std::string& text);
// The same reading without the int limit, for the service clock (times past 2038).
int64_t leadingInteger64(const std::string& text);
