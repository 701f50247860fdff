/*
 * Supplies language documents that must fail to load, for tests that check what a failed load logs
 * and leaves behind. Most are short literals; the ones that nest too deeply are built by nested.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dovrel::test {

// count elements, each inside the one before, around one word.
inline std::string nested(int count) {
    // Opening and closing tags match in number, so the result is well-formed and only its depth
    // can be refused. With count 2 it gives <b><b>deep</b></b>.
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "<b>";
    }
    text += "deep";
    for (int i = 0; i < count; ++i) {
        text += "</b>";
    }
    return text;
}

// Language resources whose load fails, with a fragment of the error line each one logs.
struct BadLanguageDocument {
    std::string name;
    std::optional<std::string> document; // none: the resource is missing
    std::string logged;
};

inline const std::vector<BadLanguageDocument>& badLanguageDocuments() {
    // Built at the first call and then shared, so the text of about 700 KB with 100000 elements is
    // made once. The row with 33 elements is the first depth past the limit of 32.
    static const std::vector<BadLanguageDocument> cases = {
        {"missing resource", std::nullopt, "not found"},
        {"mismatched end tag", R"(<r><s name="a">x</r>)", "not well-formed"},
        {"unclosed root", R"(<r><s name="a">x</s>)", "not well-formed"},
        {"bad attribute", R"(<r><s name=a>x</s></r>)", "not well-formed"},
        {"second root element", R"(<r><s name="a">x</s></r><q/>)", "not well-formed"},
        {"text under the root", R"(<r>stray<s name="a">x</s></r>)", "text outside"},
        {"CDATA under the root", R"(<r><s name="a">x</s><![CDATA[y]]></r>)", "text outside"},
        {"repeated key", R"(<r><s name="a">1</s><s name="b">2</s><s name="a">3</s></r>)",
         "repeats the key \"a\""},
        {"repeated empty key", R"(<r><s>1</s><t>2</t></r>)", "repeats the key \"\""},
        {"100000 elements nested in one string",
         "<r><s name=\"deep\">" + nested(100000) + "</s></r>", "nests elements deeper than 32"},
        {"33 elements nested in one string", "<r><s name=\"deep\">" + nested(33) + "</s></r>",
         "nests elements deeper than 32"},
    };
    return cases;
}

} // namespace dovrel::test
