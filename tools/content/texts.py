"""Texts: checks the localized sources in art/texts and writes them to Resources/share/local,
together with fileLookup.plist that maps the names the game asks for to the .json files."""

import json
import re

from common import art, res, write_text, write_plist, fail

LANGS = ("Localized_en", "Localized_zh")

# Texts the game fills with one integer through a printf-style call.
FORMAT_KEYS = {"game_splash_stage", "game_splash_target", "code_success", "share_level_content",
               "level_number", "game_win_level", "game_fail_level", "level_moves_count",
               "game_win_score"}

# Shown both formatted with the amount and as it stands: it must hold no conversion at all,
# so that both uses print it unchanged.
PLAIN_AND_FORMAT_KEYS = {"checkin_success"}


def load(lang):
    with open(art("texts", lang + ".json"), encoding="utf-8") as f:
        return json.load(f)


def check(lang, texts):
    for key, text in texts.items():
        if not isinstance(text, str) or not text.strip():
            fail(f"{lang}: {key} is empty")
        conversions = re.findall(r"%.", text)
        if key in FORMAT_KEYS:
            if conversions != ["%d"]:
                fail(f"{lang}: {key} must hold exactly one %d and no other %: {text!r}")
        elif conversions:
            fail(f"{lang}: {key} must hold no % (it is shown or formatted as it stands): {text!r}")


def cjk_characters():
    """Every non-ASCII character of the Chinese texts, sorted: the CJK glyph set of the fonts."""
    chars = set()
    for text in load("Localized_zh").values():
        chars.update(c for c in text if ord(c) > 0x7E)
    chars.discard("\n")
    return sorted(chars)


def main():
    all_texts = {lang: load(lang) for lang in LANGS}
    keys = [set(t) for t in all_texts.values()]
    if keys[0] != keys[1]:
        fail(f"the languages differ in keys: {sorted(keys[0] ^ keys[1])}")
    lookup = {}
    for lang, texts in all_texts.items():
        check(lang, texts)
        name = f"share/local/{lang}"
        write_text(res(name + ".json"), json.dumps(texts, ensure_ascii=False, indent=2, sort_keys=True) + "\n")
        lookup[name] = name + ".json"
    write_plist(res("fileLookup.plist"), {"filenames": lookup})
    print(f"texts: {len(keys[0])} keys in {len(LANGS)} languages, {len(cjk_characters())} CJK characters")


if __name__ == "__main__":
    main()
