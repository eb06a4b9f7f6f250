// Ordered text parameters: what host messages and analytics events carry.
#pragma once

#include <string>
#include <utility>
#include <vector>

// (key, value) pairs in the order they were given; empty means no parameters.
using TextPairs = std::vector<std::pair<std::string, std::string>>;
