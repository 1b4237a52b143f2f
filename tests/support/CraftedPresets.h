#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test
{

/** Preset texts of one value of about a megabyte, each within the largest preset file read, by
    what they are made of: an entity and a megabyte of text, a run of "e", exponent-like values,
    long exponents, a repeated attribute, floods of "&amp;" and "&#38;". A reader that builds its
    text a character at a time takes seconds over each. tools/make-fuzz-seeds.py writes the same
    as fuzz seeds.
*/
inline std::vector<std::pair<std::string, std::string>> craftedMegabytePresets()
{
    constexpr size_t megabyte = 1048390;
    const auto filled = [] (const std::string& piece)
    {
        std::string text;
        while (text.size() + piece.size() <= megabyte)
            text += piece;
        return text;
    };
    const auto param = [] (const std::string& id, const std::string& value)
    { return "<ZRSY01><PARAM id=\"" + id + "\" value=\"" + value + "\"/></ZRSY01>\n"; };

    return {
        { "an entity and a megabyte of text",
          param ("&amp;" + std::string (megabyte, 'x'), "0.5") },
        { "a run of e", param ("Volume", "0.5" + std::string (megabyte, 'e')) },
        { "exponent-like values", param ("Volume", filled ("1e1")) },
        { "long exponents", param ("Volume", filled ("1e-00012345678901")) },
        { "a repeated attribute",
          "<ZRSY01><PARAM id=\"Volume\" id=\"" + filled ("&amp;x")
              + "\" value=\"0.5\"/></ZRSY01>\n" },
        { "a flood of &amp;", param (filled ("&amp;"), "0.5") },
        { "a flood of &#38;", param (filled ("&#38;"), "0.5") },
    };
}

} // namespace test
