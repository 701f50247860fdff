#pragma once

#include "runtime/Template.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dovrel {

class ControllerFactory;
class Runtime;
class SceneObject;

// A screen built from its layout: its templates stay valid while it is loaded.
struct LoadedScreen {
    int index = -1;
    std::string name;
    std::string file;
    std::shared_ptr<const pugi::xml_document> document;
    std::vector<std::unique_ptr<Template>> templates;

    const Template* findTemplate(const std::string& templateName) const;
};

// Builds screens and template instances from layout XML (format in docs/layouts.md), reading
// it strictly. Every failure throws LayoutError naming the file and the offending name.
class LayoutLoader {
public:
    LayoutLoader(Runtime& runtime, const ControllerFactory& factory);

    // Parses "layouts/<index>" and builds its objects at the root of the scene; each template
    // is built once and thrown away, so its faults fail the load too.
    std::unique_ptr<LoadedScreen> load(int index);
    // Builds one instance of a template under parent (null: at the root).
    SceneObject& instantiate(const Template& t, SceneObject* parent, const LoadedScreen* screen);
    // Build index of the screen whose layout carries this name, or -1. A layout on the way that
    // is not well-formed is logged as an error, naming it.
    int indexOf(const std::string& screenName);
    // The pictures the layout at this index names, for decoding them before its load; none when
    // it cannot be read (its load says why).
    std::vector<std::string> pictureNames(int index) const;
    // Whether the build has a layout at this index.
    bool exists(int index) const;

    static std::string layoutPath(int index) { return "layouts/" + std::to_string(index); }

private:
    Runtime& runtime_;
    const ControllerFactory& factory_;
};

} // namespace dovrel
