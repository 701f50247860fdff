/*
 * Composes the date line once, at creation, by loading both resources, parsing them and picking
 * the text of the current language. Each failure ends the same way, with one logged line and an
 * empty string, which created() takes as the sign to hide the label. The label and both paths must
 * be bound before created() runs, as it uses the label without testing it.
 */
#include "catalogue/CatalogueDateScript.hpp"

#include "catalogue/CatalogueDate.hpp"
#include "core/ParametreScript.hpp"
#include "runtime/Label.hpp"
#include "runtime/Runtime.hpp"

namespace dovrel {

void CatalogueDateScript::bind(Binder& binder) {
    binder.field("m_DateText", m_DateText);
    binder.value("m_SourceFile", m_SourceFile);
    binder.value("m_TextsFile", m_TextsFile);
}

void CatalogueDateScript::created() {
    m_DateText->text = composeLine();
    if (m_DateText->text.empty()) {
        m_DateText->object().setActive(false);
    }
}

std::string CatalogueDateScript::composeLine() {
    Services& services = runtime().services();
    // Returning the empty string from here lets each failing step log and leave in a single
    // statement.
    const auto fail = [&](const std::string& path, const std::string& why) {
        services.log.error("Catalogue date line: " + path + ": " + why);
        return std::string();
    };
    const std::optional<std::string> sourceText = services.resources.text(m_SourceFile);
    const std::optional<std::string> textsText = services.resources.text(m_TextsFile);
    if (!sourceText) {
        return fail(m_SourceFile, "no such resource");
    }
    if (!textsText) {
        return fail(m_TextsFile, "no such resource");
    }
    std::string error;
    const std::optional<CatalogueSource> source = CatalogueDate::readSource(*sourceText, error);
    if (!source) {
        return fail(m_SourceFile, error);
    }
    const std::optional<DateLineTexts> texts = CatalogueDate::readTexts(*textsText, error);
    if (!texts) {
        return fail(m_TextsFile, error);
    }
    // The language code must match exactly; no other language is tried in its place.
    const auto text = texts->find(ParametreScript::language);
    if (text == texts->end()) {
        return fail(m_TextsFile, "no text for the language '" + ParametreScript::language + "'");
    }
    return CatalogueDate::dateLine(text->second, source->date);
}

} // namespace dovrel
