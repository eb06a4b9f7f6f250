// Writes the manual page of wundo-service from its template, with the version and the option
// list of --help filled in, so the page names every option the program takes:
//   wundo-service-manpage TEMPLATE OUTPUT VERSION
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "server/ServiceOptions.h"

using wundo::service::OptionDoc;
using wundo::service::ServiceOptions;

namespace {

// Text for roff: backslashes kept, the dashes of option names as minus signs, so they can be
// searched for and copied; a line never starts with a control character.
std::string roff(std::string_view text) {
    std::string out;
    bool option = false; // inside a word that starts with "--"
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 || text[i - 1] == ' ') option = text.substr(i).starts_with("--");
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && option) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
    return out;
}

std::string options() {
    std::string out;
    for (const OptionDoc& o : ServiceOptions::table()) {
        out += ".TP\n";
        out += o.value.empty() ? ".B " + roff(o.name)
                               : ".BI " + roff(o.name) + " \" " + roff(o.value) + "\"";
        out += "\n" + roff(o.meaning) + "\n";
    }
    return out;
}

void replace(std::string& text, std::string_view key, const std::string& value) {
    for (auto at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wundo-service-manpage TEMPLATE OUTPUT VERSION\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "wundo-service-manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    replace(text, "@WUNDO_VERSION@", argv[3]);
    replace(text, "@OPTIONS@\n", options());
    std::ofstream out(argv[2]);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "wundo-service-manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
