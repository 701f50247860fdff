#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

namespace dovrel {

// An object tree declared in a layout but not built: instances are made from it at run time
// (Runtime::instantiate). Valid while its screen is loaded.
struct Template {
    std::string name;
    std::string file; // the layout it came from, for messages
    pugi::xml_node node;
    std::shared_ptr<const pugi::xml_document> document;
};

} // namespace dovrel
