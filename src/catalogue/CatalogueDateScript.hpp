#pragma once

#include "runtime/Controller.hpp"

#include <string>

namespace dovrel {

class Label;

// The list screen's date line: when its object is created, the label shows how old the
// catalogue's positions are ("Positions as of 30 May 2026"), in the language of the run and
// in every language, "Fr" included (the date comes from the data, not from the layout).
//
// The date comes from the source resource, the texts from the texts resource (see
// CatalogueDate). When either is missing or refused, or has no text for the language, one
// error line names the resource and the reason, and the label's object is hidden.
class CatalogueDateScript final : public Controller {
public:
    void bind(Binder& binder) override;
    void created() override;

    // Layout objects.
    Label* m_DateText = nullptr;
    std::string m_SourceFile; // resource path of the source resource
    std::string m_TextsFile;  // resource path of the texts resource

private:
    // The line, or empty with its error logged.
    std::string composeLine();
};

} // namespace dovrel
